ALTER TABLE "Dyr" ADD "Ungdyr" "Boolean";
ALTER TABLE "Dyr" ADD "Registreres" "Boolean";
ALTER TABLE "Dyr" ADD "IkkeMoedt" "Boolean";
ALTER TABLE "Dyr" ADD "FarRegnr" VARCHAR(20);
ALTER TABLE "Dyr" ADD "MorRegnr" VARCHAR(20);
ALTER TABLE "Dyr" ADD "KaninNavn" VARCHAR(100);
ALTER TABLE "Dyr" ADD "Placering" SMALLINT;
