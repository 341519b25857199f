ALTER TABLE "Gruppe" ADD "KlasseQ" "Boolean";
