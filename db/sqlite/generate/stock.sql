-- Stock rows lo..hi (from 0): row s is item s / per_item + 1 at its (s % per_item)-th
-- location after the item's own. Figures come from a hash of s.
WITH RECURSIVE n(s) AS (
    SELECT lo FROM cw_generator
    UNION ALL
    SELECT n.s + 1 FROM n, cw_generator g WHERE n.s < g.hi
),
r AS (
    SELECT n.s / g.per_item AS item, n.s % g.per_item AS j, g.locations AS locations,
           (n.s * 2654435761) % 1000003 AS h
    FROM n, cw_generator g
)
INSERT INTO tbInvent (LocationID, ItemID, OnHand, OnOrder, ManualCount, LastInventoryCount,
    ExpiryDate, Markup_In, Markup_Out, NetAmount, SellingPriceIn, SellingPriceOut, ItemStatus,
    MinStockLevel, MaxStocklevel, AveConsumption, POMonthsToDeliver, MinimumOrAverage,
    StartDate, EndDate, IsFloor, IsCeiling, Floor, Ceiling, IsADSStock, ADSStock, TransCode)
SELECT printf('%02d', (r.item + r.j) % r.locations + 1), printf('%07d', r.item + 1),
       r.h % 500, CASE WHEN r.h % 10 = 0 THEN 100 ELSE 0 END,
       CASE WHEN r.h % 3 = 0 THEN NULL ELSE r.h % 500 END,
       CASE WHEN r.h % 3 = 0 THEN NULL
            ELSE strftime('%Y-%m-%d %H:%M:%S', '2025-03-31 17:00:00', '-' || (r.h % 180) || ' days') END,
       CASE WHEN r.h % 5 = 0 THEN NULL
            ELSE strftime('%Y-%m-%d %H:%M:%S', '2025-09-01 00:00:00', '+' || (r.h % 1200) || ' days') END,
       25, 35, round((r.h % 500) * (1 + r.h % 2000 / 100.0), 4),
       round(1.25 * (1 + r.h % 2000 / 100.0), 2), round(1.35 * (1 + r.h % 2000 / 100.0), 2),
       0, r.h % 50, r.h % 50 + 200, (r.h % 300) / 10.0, 1, r.h % 2,
       '2024-07-01 00:00:00', '2025-06-30 00:00:00', 0, 0, 0, 0, 0, 0, 'PU'
FROM r;
