-- A stock-take keeps its own variance limit (null: the workstation's setting). SQLite adds
-- no column only where it is missing, and a database of the first kit got the table just
-- now with the column, so the table is made again in its new form and its rows copied.
CREATE TABLE tbInvStockTake_005 (
    StockTakeID      INTEGER PRIMARY KEY,
    DocumentNumber   TEXT NOT NULL,
    LocationID       TEXT NOT NULL,
    Status           TEXT NOT NULL DEFAULT 'open',
    OpenedBy         TEXT,
    SnapshotDate     DATETIME NOT NULL,
    GroupCode        INTEGER,
    ExpiryBefore     DATETIME,
    Blind            SMALLINT NOT NULL DEFAULT 0,
    ApprovalRequired SMALLINT NOT NULL DEFAULT 0,
    ApprovedBy       TEXT,
    ApprovedDate     DATETIME,
    ClosedBy         TEXT,
    ClosedDate       DATETIME,
    VarianceLimit    FLOAT
);
INSERT INTO tbInvStockTake_005 (StockTakeID, DocumentNumber, LocationID, Status, OpenedBy,
    SnapshotDate, GroupCode, ExpiryBefore, Blind, ApprovalRequired, ApprovedBy, ApprovedDate,
    ClosedBy, ClosedDate)
SELECT StockTakeID, DocumentNumber, LocationID, Status, OpenedBy, SnapshotDate, GroupCode,
    ExpiryBefore, Blind, ApprovalRequired, ApprovedBy, ApprovedDate, ClosedBy, ClosedDate
FROM tbInvStockTake;
DROP TABLE tbInvStockTake;
ALTER TABLE tbInvStockTake_005 RENAME TO tbInvStockTake;
CREATE UNIQUE INDEX IF NOT EXISTS ixInvStockTake_DocumentNumber
    ON tbInvStockTake (DocumentNumber);
CREATE UNIQUE INDEX IF NOT EXISTS ixInvStockTake_InProgress ON tbInvStockTake (LocationID)
    WHERE Status IN ('open', 'counted', 'approved');
