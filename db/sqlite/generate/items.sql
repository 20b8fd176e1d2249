-- Items lo..hi: item n is coded with seven digits and copies a product line; its
-- barcode is 480 and the nine-digit number, with the EAN-13 check digit.
WITH RECURSIVE n(i) AS (
    SELECT lo FROM cw_generator
    UNION ALL
    SELECT n.i + 1 FROM n, cw_generator g WHERE n.i < g.hi
)
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, BrandName, GenericID, ItemClassificationID,
    ItemCategory, GroupCode, SupplierID, UnitOfMeasureID, Barcode, Packing, ItemStatus, MarkupIn,
    MarkupOut, DownTime, ListCost, AverageCost, Freight, SalesTax, VAT, WithVAT, OralInject,
    IsSeniorDiscounted, WithLotNumber, MedicareType, MedicareCategory, GLCode, NewGLCode)
SELECT printf('%07d', n.i), p.ItemName, p.ItemDesc, p.BrandName, p.GenericID,
       p.ItemClassificationID, p.ItemCategory, p.GroupCode, p.SupplierID, p.UnitOfMeasureID,
       '480' || printf('%09d', n.i) ||
           ((10 - (28 + 3 * (n.i / 100000000 % 10) + (n.i / 10000000 % 10)
                      + 3 * (n.i / 1000000 % 10) + (n.i / 100000 % 10)
                      + 3 * (n.i / 10000 % 10) + (n.i / 1000 % 10)
                      + 3 * (n.i / 100 % 10) + (n.i / 10 % 10) + 3 * (n.i % 10)) % 10) % 10),
       p.Packing, CASE WHEN n.i % 97 = 0 THEN 1 ELSE 0 END, p.MarkupIn, p.MarkupOut, 0,
       p.ListCost, p.AverageCost, 0, 0, p.VAT, CASE WHEN p.VAT > 0 THEN 1 ELSE 0 END,
       p.OralInject, p.IsSeniorDiscounted, p.WithLotNumber, p.MedicareType,
       p.MedicareCategory, p.GLCode, p.NewGLCode
FROM n, cw_generator g
JOIN cw_generator_product p ON p.n = (n.i * 7919) % g.products;
