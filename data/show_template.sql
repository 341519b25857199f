/* The empty show database "SKUE - TOM.GDB" at schema version 0.
   It deliberately has no GOBELINOX table: every new show database made from it runs the whole upgrade chain,
   so the template and the upgrade scripts can never disagree about a column.
   Identity columns declared NOT NULL carry a primary key; the others a unique constraint, which indexes the
   key the data layer locates rows by without refusing the NULL the schema allows. */

CREATE DOMAIN "Boolean" AS VARCHAR(1);
CREATE DOMAIN "Currency" AS NUMERIC(18,2);

CREATE TABLE "Skue" (
  "Uniquekey" VARCHAR(20) NOT NULL,
  "Skue" VARCHAR(60),
  "NavnPaaSkue" BLOB SUB_TYPE 1 SEGMENT SIZE 80,
  "Adresse" VARCHAR(50),
  "Postnr" VARCHAR(10),
  "By" VARCHAR(40),
  "FraDato" DATE,
  "TilDato" DATE,
  "AflevDato" DATE,
  "AflevFraKl" TIME,
  "AflevTilKl" TIME,
  "KlasseA" "Boolean",
  "PrioA" SMALLINT,
  "MinA" FLOAT,
  "KlasseB" "Boolean",
  "PrioB" SMALLINT,
  "MinB" FLOAT,
  "KlasseC" "Boolean",
  "PrioC" SMALLINT,
  "MinC" FLOAT,
  "KlasseD" "Boolean",
  "PrioD" SMALLINT,
  "MinD" FLOAT,
  "KlasseE" "Boolean",
  "PrioE" SMALLINT,
  "MinE" FLOAT,
  "KlasseF" "Boolean",
  "PrioF" SMALLINT,
  "MinF" FLOAT,
  "KlasseG" "Boolean",
  "PrioG" SMALLINT,
  "MinG" FLOAT,
  "KlasseH" "Boolean",
  "PrioH" SMALLINT,
  "MinH" FLOAT,
  "KlasseI" "Boolean",
  "PrioI" SMALLINT,
  "MinI" FLOAT,
  "KlasseK" "Boolean",
  "PrioK" SMALLINT,
  "MinK" FLOAT,
  "KlasseL" "Boolean",
  "PrioL" SMALLINT,
  "MinL" FLOAT,
  "KlasseM" "Boolean",
  "PrioM" SMALLINT,
  "MinM" FLOAT,
  "Sortering" VARCHAR(10),
  "Forside1" BLOB SUB_TYPE 1 SEGMENT SIZE 80,
  "Forside2" BLOB SUB_TYPE 1 SEGMENT SIZE 80,
  CONSTRAINT "PK_Skue" PRIMARY KEY ("Uniquekey")
);

CREATE TABLE "Forening" (
  "Uniquekey" VARCHAR(20) NOT NULL,
  "Forening" VARCHAR(50),
  "Adresse" VARCHAR(50),
  "Postnr" VARCHAR(10),
  "By" VARCHAR(40),
  "Telefon" VARCHAR(20),
  "eMail" VARCHAR(60),
  "Hjemmeside" VARCHAR(60),
  "Logo" VARCHAR(250),
  CONSTRAINT "PK_Forening" PRIMARY KEY ("Uniquekey")
);

CREATE TABLE "Dommere" (
  "Uniquekey" VARCHAR(20) NOT NULL,
  "Navn" VARCHAR(50),
  "Tilbaerer" VARCHAR(50),
  CONSTRAINT "PK_Dommere" PRIMARY KEY ("Uniquekey")
);

CREATE TABLE "Udstiller" (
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
  CONSTRAINT "PK_Udstiller" PRIMARY KEY ("Uniquekey")
);

CREATE TABLE "Dyr" (
  "Uniquekey" VARCHAR(20),
  "UdstillerUQ" VARCHAR(20) NOT NULL,
  "Sortering" INTEGER NOT NULL,
  "Katalognr" INTEGER,
  "Klasse" VARCHAR(3),
  "RaceUQ" VARCHAR(20),
  "Variant" VARCHAR(20),
  "Koen" VARCHAR(3),
  "Foeddato" DATE,
  "Venstreoere" VARCHAR(20),
  "Hojreoere" VARCHAR(6),
  "Ungdomsmedlem" "Boolean",
  "Tilsalg" "Boolean",
  "Salgspris" "Currency",
  "Opkoebt" "Boolean",
  "AK" "Boolean",
  "Andreklasser" VARCHAR(30),
  "Bem" VARCHAR(50),
  "Ankommet" "Boolean",
  "IkkePraemieberettiget" "Boolean",
  "IkkePraemieberettigetBem" BLOB SUB_TYPE 1 SEGMENT SIZE 80,
  "ManueltKatalognr" "Boolean",
  "Stamdyr" "Boolean",
  "Grpnr" INTEGER,
  CONSTRAINT "UQ_Dyr" UNIQUE ("Uniquekey")
);
CREATE INDEX "IX_Dyr_Udstiller" ON "Dyr" ("UdstillerUQ", "Sortering");
CREATE INDEX "IX_Dyr_Katalognr" ON "Dyr" ("Katalognr");

CREATE TABLE "Point" (
  "Katalognr" SMALLINT NOT NULL,
  "Salgspris" "Currency",
  "Dato" DATE,
  "Dommer" VARCHAR(20),
  "Vaegt" FLOAT,
  "Racepraeg" FLOAT,
  "Kropsform" FLOAT,
  "Pelstaet" FLOAT,
  "Pelskval" FLOAT,
  "Uldlngd" FLOAT,
  "Filttendens" FLOAT,
  "Farve" FLOAT,
  "Grundfarve" FLOAT,
  "Farvetegning" FLOAT,
  "Farvesloer" FLOAT,
  "Schattegning" FLOAT,
  "Schatdaek" FLOAT,
  "Mellembund" FLOAT,
  "Tegnfarve" FLOAT,
  "Hovedtegnfarve" FLOAT,
  "Hovedbrystfarve" FLOAT,
  "Hovedbrysttf" FLOAT,
  "Kroptegnfarve" FLOAT,
  "Tegning" FLOAT,
  "Oerelngd" FLOAT,
  "Oerebredde" FLOAT,
  "Manke" FLOAT,
  "Kondition" FLOAT,
  "A" FLOAT,
  "B" FLOAT,
  "C" FLOAT,
  "D" FLOAT,
  "E" FLOAT,
  "Hunkondpleje" FLOAT,
  "Antungerkuld" FLOAT,
  "Kuldensartethed" FLOAT,
  "Ungerkondpleje" FLOAT,
  "Samlet" FLOAT,
  "Calc" VARCHAR(1),
  "Praemienr" SMALLINT,
  "PrmAndre" VARCHAR(30),
  "PrmType" VARCHAR(20),
  "PrmKlasse" VARCHAR(1),
  "PrmPoint" FLOAT,
  "PrmIdx" INTEGER,
  CONSTRAINT "PK_Point" PRIMARY KEY ("Katalognr")
);

CREATE TABLE "Praemie" (
  "Uniquekey" VARCHAR(20),
  "Katalognr" SMALLINT NOT NULL,
  "Praemienr" SMALLINT,
  "Samlet" FLOAT,
  "Calc" VARCHAR(1),
  "PrmAndre" VARCHAR(30),
  "PrmType" VARCHAR(20),
  "PrmKlasse" VARCHAR(1),
  "PrmPoint" FLOAT,
  "PrmIdx" INTEGER,
  CONSTRAINT "UQ_Praemie" UNIQUE ("Uniquekey")
);

CREATE TABLE "Pokal" (
  "Sortering" INTEGER NOT NULL,
  "PokalNavn" VARCHAR(50),
  "Vinder" VARCHAR(50),
  "RaceUQ" VARCHAR(20),
  "VariantUQ" VARCHAR(20),
  "Koen" VARCHAR(10),
  "Point" FLOAT,
  "Katalognumre" VARCHAR(40),
  "RaceVariant" VARCHAR(50),
  CONSTRAINT "PK_Pokal" PRIMARY KEY ("Sortering")
);

COMMIT;
