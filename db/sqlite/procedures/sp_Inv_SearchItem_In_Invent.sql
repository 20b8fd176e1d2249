-- parameters: ItemID, LocationID
-- The stock row of one item at one location with its master data, its unit of measure
-- and its last delivery (the latest PU movement; the zero date and 0 when there was
-- none, since the stock record refuses a null there). No row when the item has no
-- stock row at the location. The other columns are plain table columns, so that they
-- keep their declared types.
SELECT A.LocationID         AS LocationID,
       A.ItemID             AS ItemID,
       A.Markup_In          AS Markup_In,
       A.Markup_Out         AS Markup_Out,
       A.NetAmount          AS NetAmount,
       A.OnHand             AS OnHand,
       A.OnOrder            AS OnOrder,
       A.SellingPriceIn     AS SellingPriceIn,
       A.SellingPriceOut    AS SellingPriceOut,
       A.ItemStatus         AS ItemStatus,
       B.AverageCost        AS AverageCost,
       A.MinStockLevel      AS MinStockLevel,
       A.MaxStocklevel      AS MaxStocklevel,
       A.AveConsumption     AS AveConsumption,
       A.LastInventoryCount AS LastInventoryCount,
       A.ExpiryDate         AS ExpiryDate,
       B.NewGLCode          AS NewGLCode,
       A.POMonthsToDeliver  AS POMonthsToDeliver,
       A.MinimumOrAverage   AS MinimumOrAverage,
       A.StartDate          AS StartDate,
       A.EndDate            AS EndDate,
       B.ListCost           AS ListCost,
       B.UnitOfMeasureID    AS UnitOfMeasureID,
       U.UnitOfMeasure      AS UnitOfMeasure,
       COALESCE(D.TransDate, '1899-12-30 00:00:00') AS "Last DDate",
       COALESCE(D.Quantity, 0) AS "Last Qty",
       B.Packing            AS Packing,
       A.IsFloor            AS IsFloor,
       A.IsCeiling          AS IsCeiling,
       A.Floor              AS Floor,
       A.Ceiling            AS Ceiling,
       A.IsADSStock         AS IsADSStock,
       A.ADSStock           AS ADSStock,
       A.TransCode          AS TransCode,
       B.WithVAT            AS WithVAT
FROM tbInvent A
LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID
LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID
LEFT JOIN tbInvStockCard D ON D.StockCardID =
    (SELECT S.StockCardID FROM tbInvStockCard S
     WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID AND S.SummaryCode = 'PU'
     ORDER BY S.TransDate DESC, S.StockCardID DESC
     LIMIT 1)
WHERE A.ItemID = :ItemID AND A.LocationID = :LocationID
