-- parameters: Code, LocationID
-- What the product check shows, in one statement: the code as the product's own (a barcode
-- becomes its item code, as GetItemIDByBarcode resolves it), the stock row's figures at the
-- location with the product's name and description (null when there is no stock row), and
-- how many active products stocked at the location the Product Search finds for that code
-- (one: it is taken without the dialog).
SELECT R.Code               AS Code,
       I.ItemID             AS ItemID,
       M.ItemName           AS ItemName,
       M.ItemDesc           AS ItemDesc,
       I.OnHand             AS OnHand,
       I.LastInventoryCount AS LastInventoryCount,
       I.ExpiryDate         AS ExpiryDate,
       (SELECT COUNT(*) FROM tbInvMaster M2 JOIN tbInvent I2 ON M2.ItemID = I2.ItemID
        WHERE I2.LocationID = :LocationID AND (I2.ItemStatus = 0 OR I2.ItemStatus IS NULL)
          AND COALESCE(M2.ItemStatus, 0) = 0 AND M2.ItemID = R.Code) AS Matches
FROM (SELECT CASE WHEN EXISTS (SELECT 1 FROM tbInvMaster B
                               WHERE rtrim(B.Barcode) COLLATE NOCASE = rtrim(:Code) COLLATE NOCASE)
                  THEN COALESCE((SELECT B.ItemID FROM tbInvMaster B
                                 WHERE rtrim(B.Barcode) COLLATE NOCASE = rtrim(:Code) COLLATE NOCASE
                                 LIMIT 1), '')
                  ELSE :Code END AS Code) R
LEFT JOIN tbInvent I ON I.ItemID = R.Code AND I.LocationID = :LocationID
LEFT JOIN tbInvMaster M ON M.ItemID = R.Code
LIMIT 1
