ALTER TABLE "Udstiller" ADD "Avlernr" INTEGER;
