-- Items lo..hi: item n is coded with seven digits and copies a product line; its
-- barcode is 480 and the nine-digit number, with the EAN-13 check digit.
INSERT INTO inventory.tbinvmaster (itemid, itemname, itemdesc, brandname, genericid,
    itemclassificationid, itemcategory, groupcode, supplierid, unitofmeasureid, barcode, packing,
    itemstatus, markupin, markupout, downtime, listcost, averagecost, freight, salestax, vat,
    withvat, oralinject, isseniordiscounted, withlotnumber, medicaretype, medicarecategory, glcode,
    newglcode)
SELECT lpad(i::text, 7, '0'), p.itemname, p.itemdesc, p.brandname, p.genericid,
       p.itemclassificationid, p.itemcategory, p.groupcode, p.supplierid, p.unitofmeasureid,
       '480' || lpad(i::text, 9, '0') ||
           ((10 - (28 + 3 * (i / 100000000 % 10) + (i / 10000000 % 10)
                      + 3 * (i / 1000000 % 10) + (i / 100000 % 10)
                      + 3 * (i / 10000 % 10) + (i / 1000 % 10)
                      + 3 * (i / 100 % 10) + (i / 10 % 10) + 3 * (i % 10)) % 10) % 10)::text,
       p.packing, CASE WHEN i % 97 = 0 THEN 1 ELSE 0 END, p.markupin, p.markupout, 0,
       p.listcost, p.averagecost, 0, 0, p.vat, CASE WHEN p.vat > 0 THEN 1 ELSE 0 END,
       p.oralinject, p.isseniordiscounted, p.withlotnumber, p.medicaretype,
       p.medicarecategory, p.glcode, p.newglcode
FROM cw_generator g
CROSS JOIN LATERAL generate_series(g.lo, g.hi) AS i
JOIN cw_generator_product p ON p.n = (i * 7919) % g.products;
