UPDATE "Gruppe" SET "KlasseQ" = 'F' WHERE "Sortering" IS NULL OR "Sortering" NOT IN (19, 20);
UPDATE "Gruppe" SET "KlasseQ" = 'T' WHERE "Sortering" IN (19, 20);
