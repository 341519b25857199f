ALTER TABLE "Skue" ADD "StambogID" INTEGER;
ALTER TABLE "Skue" ADD "WebAnsvarlig" VARCHAR(100);
ALTER TABLE "Skue" ADD "WebAnsvarligEmail" VARCHAR(200);
ALTER TABLE "Skue" ADD "WebForkortelse" VARCHAR(50);
ALTER TABLE "Skue" ADD "WebSortering" INTEGER;
ALTER TABLE "Skue" ADD "WebSynlig" DATE;
