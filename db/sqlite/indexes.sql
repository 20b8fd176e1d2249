-- Countwell inventory database, SQLite kit: the indexes of every lookup the system
-- makes. Kept apart from the tables so that a large load can build them afterwards.
-- countwell-db upgrade runs this file again: an index whose definition changes needs
-- an upgrade step that drops the old one.

CREATE UNIQUE INDEX IF NOT EXISTS ixInvLocation_LocationID ON tbInvLocation (LocationID);
-- Names and barcodes compare without regard to case or trailing blanks, in the form
-- the dialect writes for them.
CREATE INDEX IF NOT EXISTS ixInvLocation_Location ON tbInvLocation (rtrim(Location) COLLATE NOCASE);

CREATE UNIQUE INDEX IF NOT EXISTS ixInvMaster_ItemID ON tbInvMaster (ItemID);
CREATE INDEX IF NOT EXISTS ixInvMaster_Barcode ON tbInvMaster (rtrim(Barcode) COLLATE NOCASE);
-- The product search lists by name, then description.
CREATE INDEX IF NOT EXISTS ixInvMaster_ItemName ON tbInvMaster (ItemName, ItemDesc);

CREATE UNIQUE INDEX IF NOT EXISTS ixInvent_Location_Item ON tbInvent (LocationID, ItemID);

-- The last delivery, and the movements booked after a count.
CREATE INDEX IF NOT EXISTS ixInvStockCard_Location_Item_Date ON tbInvStockCard (LocationID, ItemID, TransDate);

-- The correction report: one location over a period.
CREATE INDEX IF NOT EXISTS ixInvAdjustment_Location_Date ON tbInvAdjustment (LocationID, TransDate);

CREATE INDEX IF NOT EXISTS ixInvUserLocation_Location ON tbInvUserLocation (LocationID);

-- A stock-take's lines changed since a window last read them. Its table is made before
-- this file runs (stocktake.sql).
CREATE INDEX IF NOT EXISTS ixInvStockTakeLine_Change ON tbInvStockTakeLine (StockTakeID, ChangeNumber);
