/* The standard database "STANDARD.GDB" at schema version 0, without GOBELINOX: the build brings it to the
   current version with the same upgrade steps every opening runs. */

CREATE DOMAIN "Boolean" AS VARCHAR(1);
CREATE DOMAIN "Currency" AS NUMERIC(18,2);

CREATE TABLE "Gruppe" (
  "Uniquekey" VARCHAR(20) NOT NULL,
  "Sortering" SMALLINT,
  "Gruppe" VARCHAR(40),
  CONSTRAINT "PK_Gruppe" PRIMARY KEY ("Uniquekey")
);

CREATE TABLE "Racer" (
  "Uniquekey" VARCHAR(20),
  "GruppeUQ" VARCHAR(20),
  "Sortering" SMALLINT,
  "Race" VARCHAR(30),
  CONSTRAINT "UQ_Racer" UNIQUE ("Uniquekey")
);

CREATE TABLE "RacePoint" (
  "Uniquekey" VARCHAR(20),
  "RaceUQ" VARCHAR(20),
  "Sortering" SMALLINT,
  "Tegnet" "Boolean",
  "Farvet" "Boolean",
  "Hvid" "Boolean",
  "Bem" VARCHAR(20),
  "Vaegt" SMALLINT,
  "Racepraeg" SMALLINT,
  "Kropsform" SMALLINT,
  "Pelstaet" SMALLINT,
  "Pelskval" SMALLINT,
  "Uldlngd" SMALLINT,
  "Filttendens" SMALLINT,
  "Farve" SMALLINT,
  "Grundfarve" SMALLINT,
  "Farvetegning" SMALLINT,
  "Farvesloer" SMALLINT,
  "Schattegning" SMALLINT,
  "Schatdaek" SMALLINT,
  "Mellembund" SMALLINT,
  "Tegnfarve" SMALLINT,
  "Hovedtegnfarve" SMALLINT,
  "Hovedbrysttf" SMALLINT,
  "Kroptegnfarve" SMALLINT,
  "Tegning" SMALLINT,
  "Oerelngd" SMALLINT,
  "Oerebredde" SMALLINT,
  "Manke" SMALLINT,
  "Kondition" SMALLINT,
  "A" SMALLINT,
  "B" SMALLINT,
  "C" SMALLINT,
  "D" SMALLINT,
  "E" SMALLINT,
  CONSTRAINT "UQ_RacePoint" UNIQUE ("Uniquekey")
);

CREATE TABLE "Varlist" (
  "Uniquekey" VARCHAR(20),
  "Sortering" SMALLINT,
  "Variant" VARCHAR(30),
  "Tegnet" "Boolean",
  "Farvet" "Boolean",
  "Hvid" "Boolean",
  CONSTRAINT "UQ_Varlist" UNIQUE ("Uniquekey")
);

CREATE TABLE "Variant" (
  "Uniquekey" VARCHAR(20),
  "RaceUQ" VARCHAR(20),
  "Sortering" SMALLINT,
  "VariantUQ" VARCHAR(20),
  CONSTRAINT "UQ_Variant" UNIQUE ("Uniquekey")
);

COMMIT;
