-- The generator's working tables: its sizes and the current chunk (one row), and the
-- product lines the items are made from. The statements below read both. The settings
-- last until the generator's transaction ends.
SET LOCAL maintenance_work_mem = '512MB';
SET LOCAL synchronous_commit = off;
CREATE TEMP TABLE cw_generator (
    items      bigint,
    locations  bigint,
    per_item   bigint,
    stock_rows bigint,
    cards      bigint,
    rounds     bigint,  -- stock card rows per stock row, rounded up
    products   bigint,
    lo         bigint,  -- the chunk being made, first and last number
    hi         bigint
);
CREATE TEMP TABLE cw_generator_product (
    n                    bigint PRIMARY KEY,
    ItemName             text,
    ItemDesc             text,
    BrandName            text,
    GenericID            integer,
    ItemClassificationID integer,
    ItemCategory         text,
    GroupCode            integer,
    SupplierID           text,
    UnitOfMeasureID      integer,
    Packing              integer,
    MarkupIn             double precision,
    MarkupOut            double precision,
    ListCost             numeric(19,4),
    AverageCost          numeric(19,4),
    VAT                  smallint,
    OralInject           text,
    IsSeniorDiscounted   smallint,
    WithLotNumber        smallint,
    MedicareType         text,
    MedicareCategory     text,
    GLCode               text,
    NewGLCode            text
);
