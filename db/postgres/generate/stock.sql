-- Stock rows lo..hi (from 0): row s is item s / per_item + 1 at its (s % per_item)-th
-- location after the item's own. Figures come from a hash of s.
INSERT INTO inventory.tbinvent (locationid, itemid, onhand, onorder, manualcount,
    lastinventorycount, expirydate, markup_in, markup_out, netamount, sellingpricein,
    sellingpriceout, itemstatus, minstocklevel, maxstocklevel, aveconsumption, pomonthstodeliver,
    minimumoraverage, startdate, enddate, isfloor, isceiling, floor, ceiling, isadsstock,
    adsstock, transcode)
SELECT lpad(((r.item + r.j) % r.locations + 1)::text, 2, '0'), lpad((r.item + 1)::text, 7, '0'),
       r.h % 500, CASE WHEN r.h % 10 = 0 THEN 100 ELSE 0 END,
       CASE WHEN r.h % 3 = 0 THEN NULL ELSE r.h % 500 END,
       CASE WHEN r.h % 3 = 0 THEN NULL
            ELSE timestamp '2025-03-31 17:00:00' - (r.h % 180) * interval '1 day' END,
       CASE WHEN r.h % 5 = 0 THEN NULL
            ELSE timestamp '2025-09-01 00:00:00' + (r.h % 1200) * interval '1 day' END,
       25, 35, round((r.h % 500) * (1 + r.h % 2000 / 100.0), 4),
       round(1.25 * (1 + r.h % 2000 / 100.0), 2), round(1.35 * (1 + r.h % 2000 / 100.0), 2),
       0, r.h % 50, r.h % 50 + 200, (r.h % 300) / 10.0, 1, r.h % 2,
       timestamp '2024-07-01 00:00:00', timestamp '2025-06-30 00:00:00', 0, 0, 0, 0, 0, 0, 'PU'
FROM cw_generator g
CROSS JOIN LATERAL generate_series(g.lo, g.hi) AS s
CROSS JOIN LATERAL (SELECT s / g.per_item AS item, s % g.per_item AS j, g.locations AS locations,
                           (s * 2654435761) % 1000003 AS h) r;
