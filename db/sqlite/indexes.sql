-- Countwell inventory database, SQLite kit: the indexes of every lookup the system
-- makes. Kept apart from the tables so that a large load can build them afterwards.

CREATE UNIQUE INDEX ixInvLocation_LocationID ON tbInvLocation (LocationID);
-- Names and barcodes compare without regard to case or trailing blanks, in the form
-- the dialect writes for them.
CREATE INDEX ixInvLocation_Location ON tbInvLocation (rtrim(Location) COLLATE NOCASE);

CREATE UNIQUE INDEX ixInvMaster_ItemID ON tbInvMaster (ItemID);
CREATE INDEX ixInvMaster_Barcode ON tbInvMaster (rtrim(Barcode) COLLATE NOCASE);
-- The product search lists by name, then description.
CREATE INDEX ixInvMaster_ItemName ON tbInvMaster (ItemName, ItemDesc);

CREATE UNIQUE INDEX ixInvent_Location_Item ON tbInvent (LocationID, ItemID);

-- The last delivery, and the movements booked after a count.
CREATE INDEX ixInvStockCard_Location_Item_Date ON tbInvStockCard (LocationID, ItemID, TransDate);

-- The correction report: one location over a period.
CREATE INDEX ixInvAdjustment_Location_Date ON tbInvAdjustment (LocationID, TransDate);

CREATE INDEX ixInvUserLocation_Location ON tbInvUserLocation (LocationID);
