UPDATE "Skue" SET "KlasseS" = 'F';
