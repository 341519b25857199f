ALTER TABLE "Dyr" ADD "UngerFoeddato" DATE;
ALTER TABLE "Dyr" ADD "UngerFarve" VARCHAR(40);
ALTER TABLE "Dyr" ADD "UngerOerenumre" VARCHAR(60);
