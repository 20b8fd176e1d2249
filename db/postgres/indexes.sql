-- Countwell inventory database, PostgreSQL kit: the indexes of every lookup the
-- system makes. Kept apart from the tables so that a large load can build them
-- afterwards.

ALTER TABLE inventory.tbInvStockCard ADD PRIMARY KEY (StockCardID);

CREATE UNIQUE INDEX ixInvLocation_LocationID ON inventory.tbInvLocation (LocationID);
-- Names and barcodes compare without regard to case or trailing blanks, in the form
-- the dialect writes for them.
CREATE INDEX ixInvLocation_Location ON inventory.tbInvLocation (upper(rtrim(Location)));

CREATE UNIQUE INDEX ixInvMaster_ItemID ON inventory.tbInvMaster (ItemID);
CREATE INDEX ixInvMaster_Barcode ON inventory.tbInvMaster (upper(rtrim(Barcode)));
-- The product search lists by name, then description.
CREATE INDEX ixInvMaster_ItemName ON inventory.tbInvMaster (ItemName, ItemDesc);

CREATE UNIQUE INDEX ixInvent_Location_Item ON inventory.tbInvent (LocationID, ItemID);

-- The last delivery, and the movements booked after a count.
CREATE INDEX ixInvStockCard_Location_Item_Date
    ON inventory.tbInvStockCard (LocationID, ItemID, TransDate);

-- The correction report: one location over a period.
CREATE INDEX ixInvAdjustment_Location_Date ON inventory.tbInvAdjustment (LocationID, TransDate);

CREATE INDEX ixInvUserLocation_Location ON inventory.tbInvUserLocation (LocationID);
