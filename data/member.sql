/* The member database "MEDLEM.FDB". It is not versioned and never upgraded. */

CREATE DOMAIN "Boolean" AS VARCHAR(1);
CREATE DOMAIN "Currency" AS NUMERIC(18,2);

CREATE TABLE "Medlem" (
  "Uniquekey" VARCHAR(20) NOT NULL,
  "Efternavn" VARCHAR(30),
  "Fornavn" VARCHAR(30),
  "Adresse" VARCHAR(40),
  "Postnr" VARCHAR(10),
  "By" VARCHAR(40),
  "Telefon" VARCHAR(20),
  "eMail" VARCHAR(60),
  "Hjemmeside" VARCHAR(60),
  "Ungdomsmedlem" "Boolean",
  "Avlernr" INTEGER,
  CONSTRAINT "PK_Medlem" PRIMARY KEY ("Uniquekey")
);

COMMIT;
