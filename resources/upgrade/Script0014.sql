ALTER TABLE "Dyr" ADD "Erklaering1" "Boolean";
ALTER TABLE "Dyr" ADD "Erklaering2" "Boolean";
ALTER TABLE "Dyr" ADD "Aarstal" INTEGER;
ALTER TABLE "Dyr" ADD "Regnr" VARCHAR(50);
