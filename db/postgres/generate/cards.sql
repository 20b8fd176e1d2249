-- Stock card rows lo..hi (from 0): row k belongs to stock row k % stock_rows, as its
-- (k / stock_rows)-th movement; the first movement of every stock row is a delivery,
-- and each later one is dated after the one before, within 360 days from 1 July 2024.
INSERT INTO inventory.tbinvstockcard (locationid, itemid, transdate, refnum, summarycode,
    itemtype, quantity, balance, userid, consumption_date)
SELECT lpad(((c.item + c.j) % c.locations + 1)::text, 2, '0'), lpad((c.item + 1)::text, 7, '0'),
       timestamp '2024-07-01 00:00:00' + (c.q * c.span + c.h % c.span) * interval '1 second',
       c.code || '-' || lpad(c.k::text, 8, '0'), c.code, 'P',
       CASE WHEN c.q = 0 THEN 100 + c.h % 900 ELSE 1 + c.h % 50 END,
       CASE WHEN c.q = 0 THEN 100 + c.h % 900 ELSE c.h % 1000 END, 'DEMO', NULL
FROM cw_generator g
CROSS JOIN LATERAL generate_series(g.lo, g.hi) AS k
CROSS JOIN LATERAL (SELECT k, (k % g.stock_rows) / g.per_item AS item,
                           (k % g.stock_rows) % g.per_item AS j, k / g.stock_rows AS q,
                           g.locations AS locations, 31104000 / g.rounds AS span,
                           (k * 2654435761) % 1000003 AS h) r
CROSS JOIN LATERAL (SELECT r.*, CASE WHEN r.q = 0 THEN 'PU'
                                     ELSE substr('WDWDWDCSCSPUPURTRSPH', 1 + 2 * (r.h % 10)::int, 2)
                                END AS code) c;
