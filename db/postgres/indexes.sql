-- Countwell inventory database, PostgreSQL kit: the indexes of every lookup the
-- system makes. Kept apart from the tables so that a large load can build them
-- afterwards.
-- countwell-db upgrade runs this file again: an index whose definition changes needs
-- an upgrade step that drops the old one.

DO $key$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_constraint
                   WHERE conrelid = 'inventory.tbinvstockcard'::regclass AND contype = 'p') THEN
        ALTER TABLE inventory.tbInvStockCard ADD PRIMARY KEY (StockCardID);
    END IF;
END
$key$;

CREATE UNIQUE INDEX IF NOT EXISTS ixInvLocation_LocationID ON inventory.tbInvLocation (LocationID);
-- Names and barcodes compare without regard to case or trailing blanks, in the form
-- the dialect writes for them.
CREATE INDEX IF NOT EXISTS ixInvLocation_Location ON inventory.tbInvLocation (upper(rtrim(Location)));

CREATE UNIQUE INDEX IF NOT EXISTS ixInvMaster_ItemID ON inventory.tbInvMaster (ItemID);
CREATE INDEX IF NOT EXISTS ixInvMaster_Barcode ON inventory.tbInvMaster (upper(rtrim(Barcode)));
-- The product search lists by name, then description.
CREATE INDEX IF NOT EXISTS ixInvMaster_ItemName ON inventory.tbInvMaster (ItemName, ItemDesc);

CREATE UNIQUE INDEX IF NOT EXISTS ixInvent_Location_Item ON inventory.tbInvent (LocationID, ItemID);

-- The last delivery, and the movements booked after a count.
CREATE INDEX IF NOT EXISTS ixInvStockCard_Location_Item_Date
    ON inventory.tbInvStockCard (LocationID, ItemID, TransDate);

-- The correction report: one location over a period.
CREATE INDEX IF NOT EXISTS ixInvAdjustment_Location_Date ON inventory.tbInvAdjustment (LocationID, TransDate);

CREATE INDEX IF NOT EXISTS ixInvUserLocation_Location ON inventory.tbInvUserLocation (LocationID);

-- A stock-take's lines changed since a window last read them. Its table is made before
-- this file runs (stocktake.sql).
CREATE INDEX IF NOT EXISTS ixInvStockTakeLine_Change
    ON inventory.tbInvStockTakeLine (StockTakeID, ChangeNumber);
