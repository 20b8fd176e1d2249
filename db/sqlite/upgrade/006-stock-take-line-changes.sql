-- Every change of a stock-take line raises its change number, so that a window reads only
-- the lines changed since its last read. SQLite adds no column only where it is missing,
-- and a database of the first kit got the table just now with the column, so the table is
-- made again in its new form and its rows copied. The index follows with indexes.sql.
CREATE TABLE tbInvStockTakeLine_006 (
    StockTakeID    INTEGER NOT NULL,
    ItemID         TEXT NOT NULL,
    SnapshotOnHand FLOAT,
    SnapshotExpiry DATETIME,
    Counted        FLOAT,
    CountedExpiry  DATETIME,
    Justification  TEXT,
    CountedBy      TEXT,
    CountedDate    DATETIME,
    Recounted      SMALLINT NOT NULL DEFAULT 0,
    HeldForRecount SMALLINT NOT NULL DEFAULT 0,
    ChangeNumber   INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (StockTakeID, ItemID)
);
INSERT INTO tbInvStockTakeLine_006 (StockTakeID, ItemID, SnapshotOnHand, SnapshotExpiry,
    Counted, CountedExpiry, Justification, CountedBy, CountedDate, Recounted, HeldForRecount)
SELECT StockTakeID, ItemID, SnapshotOnHand, SnapshotExpiry, Counted, CountedExpiry,
    Justification, CountedBy, CountedDate, Recounted, HeldForRecount
FROM tbInvStockTakeLine;
DROP TABLE tbInvStockTakeLine;
ALTER TABLE tbInvStockTakeLine_006 RENAME TO tbInvStockTakeLine;
