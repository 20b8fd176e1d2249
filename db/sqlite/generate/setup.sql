-- The generator's working tables: its sizes and the current chunk (one row), and the
-- product lines the items are made from. The statements below read both.
CREATE TEMP TABLE cw_generator (
    items      INTEGER,
    locations  INTEGER,
    per_item   INTEGER,
    stock_rows INTEGER,
    cards      INTEGER,
    rounds     INTEGER,  -- stock card rows per stock row, rounded up
    products   INTEGER,
    lo         INTEGER,  -- the chunk being made, first and last number
    hi         INTEGER
);
CREATE TEMP TABLE cw_generator_product (
    n                    INTEGER PRIMARY KEY,
    ItemName             TEXT,
    ItemDesc             TEXT,
    BrandName            TEXT,
    GenericID            INTEGER,
    ItemClassificationID INTEGER,
    ItemCategory         TEXT,
    GroupCode            INTEGER,
    SupplierID           TEXT,
    UnitOfMeasureID      INTEGER,
    Packing              INTEGER,
    MarkupIn             FLOAT,
    MarkupOut            FLOAT,
    ListCost             MONEY,
    AverageCost          MONEY,
    VAT                  SMALLINT,
    OralInject           TEXT,
    IsSeniorDiscounted   SMALLINT,
    WithLotNumber        SMALLINT,
    MedicareType         TEXT,
    MedicareCategory     TEXT,
    GLCode               TEXT,
    NewGLCode            TEXT
);
