-- Countwell inventory database, SQLite kit: the tables.
--
-- Types: codes and names TEXT (item codes are numeric text such as '000123');
-- quantities, levels and markups FLOAT; money MONEY (stored as REAL, read with four
-- decimals); date-times DATETIME holding 'yyyy-MM-dd HH:mm:ss'; flags SMALLINT 0/1.
-- The connection reads a column by the type declared here, so keep these words.
--
-- Codes are unique (see indexes.sql) but not declared NOT NULL where the readers
-- define what a null code means. There are no foreign keys: the sites' data has
-- orphans, and every statement says by its joins what a missing partner means.
--
-- countwell-db upgrade runs this file again on an older database, so every table is
-- made only when missing; a column added to a table already here needs an upgrade
-- step as well (db/sqlite/upgrade).

CREATE TABLE IF NOT EXISTS tbInvLocation (
    LocationID   TEXT,
    Location     TEXT,
    LocationType TEXT,
    Status       TEXT
);

CREATE TABLE IF NOT EXISTS tbInvUser (
    UserID     TEXT NOT NULL PRIMARY KEY,
    UserName   TEXT,
    -- 'A' grants every location; anything else only the assigned ones.
    AccessCode TEXT NOT NULL DEFAULT '',
    Status     TEXT
);

CREATE TABLE IF NOT EXISTS tbInvUserLocation (
    UserID     TEXT NOT NULL,
    LocationID TEXT NOT NULL,
    PRIMARY KEY (UserID, LocationID)
);

-- Written only through sp_Inv_SaveUserLog, which takes LogDate from the server.
CREATE TABLE IF NOT EXISTS tbInvUserLog (
    LogID    INTEGER PRIMARY KEY,
    UserID   TEXT,
    AppName  TEXT,
    Activity TEXT,
    LogDate  DATETIME
);

CREATE TABLE IF NOT EXISTS tbInvMaster (
    ItemID               TEXT,
    ItemName             TEXT,
    ItemDesc             TEXT,
    BrandName            TEXT,
    GenericID            INTEGER,
    ItemClassificationID INTEGER,
    ItemCategory         TEXT,
    GroupCode            INTEGER,
    SupplierID           TEXT,
    UnitOfMeasureID      INTEGER,
    Barcode              TEXT,
    Packing              INTEGER DEFAULT 1,
    ItemStatus           SMALLINT DEFAULT 0,   -- 1: inactive
    MarkupIn             FLOAT DEFAULT 0,
    MarkupOut            FLOAT DEFAULT 0,
    DownTime             FLOAT DEFAULT 0,
    ListCost             MONEY DEFAULT 0,
    AverageCost          MONEY DEFAULT 0,
    Freight              FLOAT DEFAULT 0,
    SalesTax             FLOAT DEFAULT 0,
    VAT                  SMALLINT DEFAULT 0,
    WithVAT              SMALLINT DEFAULT 0,
    OralInject           TEXT,
    IsSeniorDiscounted   SMALLINT DEFAULT 0,
    WithLotNumber        SMALLINT DEFAULT 0,
    MedicareType         TEXT,
    MedicareCategory     TEXT,
    GLCode               TEXT,
    NewGLCode            TEXT
);

-- The stock of one item at one location.
CREATE TABLE IF NOT EXISTS tbInvent (
    LocationID         TEXT,
    ItemID             TEXT,
    OnHand             FLOAT DEFAULT 0,
    OnOrder            FLOAT DEFAULT 0,
    ManualCount        FLOAT,
    LastInventoryCount DATETIME,
    ExpiryDate         DATETIME,
    Markup_In          FLOAT DEFAULT 0,
    Markup_Out         FLOAT DEFAULT 0,
    NetAmount          MONEY DEFAULT 0,
    SellingPriceIn     MONEY DEFAULT 0,
    SellingPriceOut    MONEY DEFAULT 0,
    ItemStatus         SMALLINT DEFAULT 0,
    MinStockLevel      FLOAT DEFAULT 0,
    MaxStocklevel      FLOAT DEFAULT 0,
    AveConsumption     FLOAT DEFAULT 0,
    POMonthsToDeliver  FLOAT DEFAULT 0,
    MinimumOrAverage   SMALLINT DEFAULT 0,
    -- The period AveConsumption was taken over.
    StartDate          DATETIME,
    EndDate            DATETIME,
    IsFloor            SMALLINT DEFAULT 0,
    IsCeiling          SMALLINT DEFAULT 0,
    Floor              FLOAT DEFAULT 0,
    Ceiling            FLOAT DEFAULT 0,
    IsADSStock         SMALLINT DEFAULT 0,
    ADSStock           FLOAT DEFAULT 0,
    TransCode          TEXT
);

-- One row per stock movement. SummaryCode PU, RT, PC, CC add Quantity to the stock;
-- WD, RS, PH, CS take it away; AD is a physical count (Quantity = the count); other
-- codes move nothing.
CREATE TABLE IF NOT EXISTS tbInvStockCard (
    StockCardID      INTEGER PRIMARY KEY,
    LocationID       TEXT,
    ItemID           TEXT,
    TransDate        DATETIME,
    RefNum           TEXT,
    SummaryCode      TEXT,
    ItemType         TEXT,
    Quantity         FLOAT DEFAULT 0,
    Balance          FLOAT DEFAULT 0,
    UserID           TEXT,
    Consumption_Date DATETIME
);

-- The history of physical count corrections, with the stock before and after.
CREATE TABLE IF NOT EXISTS tbInvAdjustment (
    AdjustmentID   INTEGER PRIMARY KEY,
    LocationID     TEXT,
    ItemID         TEXT,
    TransNum       TEXT,
    TransDate      DATETIME,
    OldBalance     FLOAT,
    NewBalance     FLOAT,
    AverageCost    MONEY,
    CorrectionDate DATETIME,
    UserID         TEXT,
    ExpiryDate     DATETIME,
    Purpose        TEXT
);

-- Code lists. Status 'I' marks an inactive entry (tbForGeneric: '0' is active).

CREATE TABLE IF NOT EXISTS tbInvSupplier (
    SupplierID    TEXT NOT NULL PRIMARY KEY,
    SupplierName  TEXT,
    Address       TEXT,
    ContactPerson TEXT,
    TermsID       INTEGER,
    Status        TEXT
);

CREATE TABLE IF NOT EXISTS tbInvTerms (
    TermsID INTEGER NOT NULL PRIMARY KEY,
    Terms   TEXT,
    Days    INTEGER,
    Status  TEXT
);

CREATE TABLE IF NOT EXISTS tbInvUnitOfMeasure (
    UnitOfMeasureID INTEGER NOT NULL PRIMARY KEY,
    UnitOfMeasure   TEXT,
    Status          TEXT
);

CREATE TABLE IF NOT EXISTS tbInvGroupType (
    GroupCode        INTEGER NOT NULL PRIMARY KEY,
    GroupDescription TEXT,
    Status           TEXT
);

CREATE TABLE IF NOT EXISTS tbPharmaCardType (
    CardTypeID   INTEGER NOT NULL PRIMARY KEY,
    CardTypeName TEXT,
    Status       TEXT
);

CREATE TABLE IF NOT EXISTS tbInvClassification (
    ItemClassificationID   INTEGER NOT NULL PRIMARY KEY,
    ItemClassificationName TEXT,
    Status                 TEXT
);

CREATE TABLE IF NOT EXISTS tbForGeneric (
    GenericID   INTEGER NOT NULL PRIMARY KEY,
    GenericName TEXT,
    Status      TEXT
);

-- Requisition and issue vouchers; their purposes are one list of justifications.
CREATE TABLE IF NOT EXISTS tbInvRivHeader (
    RIVNum     TEXT NOT NULL PRIMARY KEY,
    LocationID TEXT,
    TransDate  DATETIME,
    Purpose    TEXT,
    UserID     TEXT,
    Status     TEXT
);

-- Receiving report lines, where the lot numbers of deliveries are kept.
CREATE TABLE IF NOT EXISTS tbInvRRDetails (
    RRDetailID INTEGER PRIMARY KEY,
    RRNum      TEXT,
    ItemID     TEXT,
    LotNumber  TEXT,
    ExpiryDate DATETIME,
    Quantity   FLOAT,
    UnitCost   MONEY
);

-- SQLite has no stored procedures: the connection runs these bodies in their place.
-- A site may change a body here without a rebuild.
CREATE TABLE IF NOT EXISTS cw_procedure (
    name       TEXT PRIMARY KEY COLLATE NOCASE,
    parameters TEXT NOT NULL,  -- the parameter names in call order, comma-separated
    body       TEXT NOT NULL   -- one statement, with :name markers
);

-- The schema's version, one row: the number of the last upgrade step the database has
-- had. A database without this table was made before versions were kept (version 1).
CREATE TABLE IF NOT EXISTS cw_schema_version (
    version INTEGER NOT NULL
);
