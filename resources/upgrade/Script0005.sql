UPDATE "Dyr" SET "IkkeMoedt" = 'F' WHERE "Ankommet" = 'T';
UPDATE "Dyr" SET "IkkeMoedt" = 'T' WHERE "Ankommet" = 'F';
