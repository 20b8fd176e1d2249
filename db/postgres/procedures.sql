-- Countwell inventory database, PostgreSQL kit: the stored procedures, as functions
-- in schema inventory. Result columns are quoted so that they keep the exact names
-- the callers read ("Last DDate", "MaxStocklevel").

-- The locations a user may pick, by name: those assigned to the user, or all of them
-- for a user whose access code is 'A'.
CREATE OR REPLACE FUNCTION inventory.sp_Inv_UserLocation(p_userid text)
RETURNS TABLE ("Location" text, "LocationID" text)
LANGUAGE sql STABLE
AS $body$
    SELECT l.location, l.locationid
    FROM inventory.tbinvlocation l
    WHERE EXISTS (SELECT 1 FROM inventory.tbinvuserlocation u
                  WHERE u.userid = p_userid AND u.locationid = l.locationid)
       OR EXISTS (SELECT 1 FROM inventory.tbinvuser w
                  WHERE w.userid = p_userid AND w.accesscode = 'A')
    ORDER BY l.location, l.locationid
$body$;

-- One line of the user activity log, dated by the server's clock.
CREATE OR REPLACE FUNCTION inventory.sp_Inv_SaveUserLog(p_userid text, p_appname text, p_activity text)
RETURNS void
LANGUAGE sql
AS $body$
    INSERT INTO inventory.tbinvuserlog (userid, appname, activity, logdate)
    VALUES (p_userid, p_appname, p_activity, LOCALTIMESTAMP(0))
$body$;

-- The stock row of one item at one location with its master data, its unit of
-- measure and its last delivery (the latest PU movement: the zero date and 0 when
-- there was none). No row when the item has no stock row at the location.
CREATE OR REPLACE FUNCTION inventory.sp_Inv_SearchItem_In_Invent(p_itemid text, p_locationid text)
RETURNS TABLE (
    "LocationID"         text,
    "ItemID"             text,
    "Markup_In"          double precision,
    "Markup_Out"         double precision,
    "NetAmount"          numeric(19,4),
    "OnHand"             double precision,
    "OnOrder"            double precision,
    "SellingPriceIn"     numeric(19,4),
    "SellingPriceOut"    numeric(19,4),
    "ItemStatus"         smallint,
    "AverageCost"        numeric(19,4),
    "MinStockLevel"      double precision,
    "MaxStocklevel"      double precision,
    "AveConsumption"     double precision,
    "LastInventoryCount" timestamp(0),
    "ExpiryDate"         timestamp(0),
    "NewGLCode"          text,
    "POMonthsToDeliver"  double precision,
    "MinimumOrAverage"   smallint,
    "StartDate"          timestamp(0),
    "EndDate"            timestamp(0),
    "ListCost"           numeric(19,4),
    "UnitOfMeasureID"    integer,
    "UnitOfMeasure"      text,
    "Last DDate"         timestamp(0),
    "Last Qty"           double precision,
    "Packing"            integer,
    "IsFloor"            smallint,
    "IsCeiling"          smallint,
    "Floor"              double precision,
    "Ceiling"            double precision,
    "IsADSStock"         smallint,
    "ADSStock"           double precision,
    "TransCode"          text,
    "WithVAT"            smallint
)
LANGUAGE sql STABLE
AS $body$
    SELECT a.locationid, a.itemid, a.markup_in, a.markup_out, a.netamount, a.onhand,
           a.onorder, a.sellingpricein, a.sellingpriceout, a.itemstatus, b.averagecost,
           a.minstocklevel, a.maxstocklevel, a.aveconsumption, a.lastinventorycount,
           a.expirydate, b.newglcode, a.pomonthstodeliver, a.minimumoraverage,
           a.startdate, a.enddate, b.listcost, b.unitofmeasureid, u.unitofmeasure,
           COALESCE(d.transdate, timestamp '1899-12-30 00:00:00'),
           COALESCE(d.quantity, 0), b.packing, a.isfloor, a.isceiling, a.floor,
           a.ceiling, a.isadsstock, a.adsstock, a.transcode, b.withvat
    FROM inventory.tbinvent a
    LEFT JOIN inventory.tbinvmaster b ON b.itemid = a.itemid
    LEFT JOIN inventory.tbinvunitofmeasure u ON u.unitofmeasureid = b.unitofmeasureid
    LEFT JOIN LATERAL (
        SELECT s.transdate, s.quantity
        FROM inventory.tbinvstockcard s
        WHERE s.locationid = a.locationid AND s.itemid = a.itemid AND s.summarycode = 'PU'
        ORDER BY s.transdate DESC, s.stockcardid DESC
        LIMIT 1) d ON true
    WHERE a.itemid = p_itemid AND a.locationid = p_locationid
$body$;
