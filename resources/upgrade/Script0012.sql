ALTER TABLE "Skue" ADD "StadepengeS" "Currency";
