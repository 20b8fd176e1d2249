-- Countwell inventory database, SQLite kit: the stock-take documents, in tables of the
-- system's own beside the ones it shares with the hospital's programs.
--
-- Every statement may run again on a database that already holds its object, so that an
-- older database takes them as they are (countwell-db create, or an upgrade).

-- One stock-take of one location. Its number is the count sheet's and the TransNum of the
-- corrections it posts. Status: open, counted (every line has a count), approved,
-- posted, cancelled.
CREATE TABLE IF NOT EXISTS tbInvStockTake (
    StockTakeID      INTEGER PRIMARY KEY,
    DocumentNumber   TEXT NOT NULL,
    LocationID       TEXT NOT NULL,
    Status           TEXT NOT NULL DEFAULT 'open',
    OpenedBy         TEXT,
    -- The snapshot: the lines' computer counts are the stock rows' at this moment, and
    -- the counts are posted dated at it, so that later movements are carried.
    SnapshotDate     DATETIME NOT NULL,
    -- What it covers: every active product of the location, or only one product group,
    -- or only stock expiring before a day (null: no such filter).
    GroupCode        INTEGER,
    ExpiryBefore     DATETIME,
    Blind            SMALLINT NOT NULL DEFAULT 0,
    ApprovalRequired SMALLINT NOT NULL DEFAULT 0,
    ApprovedBy       TEXT,
    ApprovedDate     DATETIME,
    -- Who posted or cancelled it, and when.
    ClosedBy         TEXT,
    ClosedDate       DATETIME,
    -- Its own variance limit in percent: a first count further than this from the
    -- snapshot is held for a recount. Null: the setting of the counting workstation.
    VarianceLimit    FLOAT
);

-- One product of a stock-take: the snapshot, then the count as last recorded.
CREATE TABLE IF NOT EXISTS tbInvStockTakeLine (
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
    -- Beyond the variance limit when counted: not posted until counted again or approved.
    HeldForRecount SMALLINT NOT NULL DEFAULT 0,
    -- Raised by every change of the line (a count, a release), from one number per
    -- stock-take, so that a window reads only the lines changed since its last read.
    ChangeNumber   INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (StockTakeID, ItemID)
);

CREATE UNIQUE INDEX IF NOT EXISTS ixInvStockTake_DocumentNumber
    ON tbInvStockTake (DocumentNumber);
-- A location has at most one stock-take in progress: its sheet is the one to count.
CREATE UNIQUE INDEX IF NOT EXISTS ixInvStockTake_InProgress ON tbInvStockTake (LocationID)
    WHERE Status IN ('open', 'counted', 'approved');

-- The corrections of one document at a location: a stock-take posts a product once.
CREATE INDEX IF NOT EXISTS ixInvAdjustment_Location_Document_Item
    ON tbInvAdjustment (LocationID, TransNum, ItemID);
