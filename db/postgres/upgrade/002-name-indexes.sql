-- The first kit indexed location names and barcodes as stored; names and barcodes now
-- compare without regard to case or trailing blanks, and their indexes follow that
-- form. indexes.sql makes them again.
DROP INDEX IF EXISTS inventory.ixInvLocation_Location;
DROP INDEX IF EXISTS inventory.ixInvMaster_Barcode;
