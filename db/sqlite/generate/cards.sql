-- Stock card rows lo..hi (from 0): row k belongs to stock row k % stock_rows, as its
-- (k / stock_rows)-th movement; the first movement of every stock row is a delivery,
-- and each later one is dated after the one before, within 360 days from 1 July 2024.
WITH RECURSIVE n(k) AS (
    SELECT lo FROM cw_generator
    UNION ALL
    SELECT n.k + 1 FROM n, cw_generator g WHERE n.k < g.hi
),
r AS (
    SELECT n.k, (n.k % g.stock_rows) / g.per_item AS item, (n.k % g.stock_rows) % g.per_item AS j,
           n.k / g.stock_rows AS q, g.locations AS locations, 31104000 / g.rounds AS span,
           (n.k * 2654435761) % 1000003 AS h
    FROM n, cw_generator g
),
c AS (
    SELECT r.*, CASE WHEN r.q = 0 THEN 'PU'
                     ELSE substr('WDWDWDCSCSPUPURTRSPH', 1 + 2 * (r.h % 10), 2) END AS code
    FROM r
)
INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, SummaryCode, ItemType,
    Quantity, Balance, UserID, Consumption_Date)
SELECT printf('%02d', (c.item + c.j) % c.locations + 1), printf('%07d', c.item + 1),
       strftime('%Y-%m-%d %H:%M:%S', '2024-07-01 00:00:00',
                '+' || (c.q * c.span + c.h % c.span) || ' seconds'),
       c.code || '-' || printf('%08d', c.k), c.code, 'P',
       CASE WHEN c.q = 0 THEN 100 + c.h % 900 ELSE 1 + c.h % 50 END,
       CASE WHEN c.q = 0 THEN 100 + c.h % 900 ELSE c.h % 1000 END, 'DEMO', NULL
FROM c;
