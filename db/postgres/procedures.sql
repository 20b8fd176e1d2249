-- Countwell inventory database, PostgreSQL kit: the stored procedures, as functions
-- in schema inventory. Result columns are quoted so that they keep the exact names
-- the callers read ("Last DDate", "MaxStocklevel").
--
-- Behind a pooler in transaction mode a workstation sends a procedure called on its own
-- without the settings it gives every transaction (lock_timeout, jit): a function that
-- waits for a row lock sets the workstation's lock limit for itself.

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

-- One line of the user activity log, dated by the server's clock, with the login that
-- wrote it. It runs with its owner's rights, so a workstation's login may log without any
-- right on the log itself.
CREATE OR REPLACE FUNCTION inventory.sp_Inv_SaveUserLog(p_userid text, p_appname text, p_activity text)
RETURNS void
LANGUAGE sql
SECURITY DEFINER SET search_path = inventory, pg_temp
AS $body$
    WITH line AS (
        INSERT INTO inventory.tbinvuserlog (userid, appname, activity, logdate)
        VALUES (p_userid, p_appname, p_activity, LOCALTIMESTAMP(0))
        RETURNING logid)
    INSERT INTO inventory.tbinvuserloglogin (logid, loginname)
    SELECT logid, session_user FROM line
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

-- What the product check shows, in one call: the code as the product's own (a barcode
-- becomes its item code, as GetItemIDByBarcode resolves it), the stock row's figures at the
-- location with the product's name and description (null when there is no stock row), and
-- how many active products stocked at the location the Product Search finds for that code
-- (one: it is taken without the dialog). In plpgsql, not sql, so that it is never inlined
-- into the caller's statement: its plans stay with the server connection, and a
-- workstation behind a pooler, whose statements are planned at every call, does not plan
-- these too. It reads only what a workstation may read, with the caller's rights.
CREATE OR REPLACE FUNCTION inventory.sp_Inv_CheckProduct(p_code text, p_locationid text)
RETURNS TABLE ("Code" text, "ItemID" text, "ItemName" text, "ItemDesc" text,
               "OnHand" double precision, "LastInventoryCount" timestamp(0),
               "ExpiryDate" timestamp(0), "Matches" integer)
LANGUAGE plpgsql STABLE
AS $body$
DECLARE
    v_code text;
BEGIN
    SELECT b.itemid INTO v_code
    FROM inventory.tbinvmaster b
    WHERE upper(rtrim(b.barcode)) = upper(rtrim(p_code))
    LIMIT 1;
    IF FOUND THEN
        v_code := COALESCE(v_code, '');
    ELSE
        v_code := p_code;
    END IF;

    RETURN QUERY
    SELECT v_code, i.itemid, m.itemname, m.itemdesc, i.onhand, i.lastinventorycount,
           i.expirydate,
           (SELECT count(*)::integer FROM inventory.tbinvmaster m2
            JOIN inventory.tbinvent i2 ON m2.itemid = i2.itemid
            WHERE i2.locationid = p_locationid AND (i2.itemstatus = 0 OR i2.itemstatus IS NULL)
              AND COALESCE(m2.itemstatus, 0) = 0 AND m2.itemid = v_code)
    FROM (VALUES (1)) AS r (one)
    LEFT JOIN inventory.tbinvent i ON i.itemid = v_code AND i.locationid = p_locationid
    LEFT JOIN inventory.tbinvmaster m ON m.itemid = v_code
    LIMIT 1;
END
$body$;

-- A physical count correction, posted in one call: the history row, the stock row, the
-- stock card line and the log line, or nothing with the reason in "Result". It runs with
-- its owner's rights, so that a workstation's login posts only through it and writes none
-- of those tables itself; the user code must be active and may post only at a location it
-- is assigned to (or every location with access code 'A'). The stock row is locked before
-- anything is read from it. A count date of null is the server's time once the lock is
-- held; a count older than the row's last count would not change the stock and is refused.
-- p_shown_onhand (null: not compared) is the balance the clerk saw; another is refused.
-- p_code_like_count (null: not checked) is a count as typed that is refused while it is a
-- product code or barcode. p_once_per_document refuses a second posting of the product
-- under the same document number. The login (session_user) is kept with the history row.
--
-- "Result": posted, user not allowed, count looks like a code, no stock row, older than
-- the last count, balance changed, already posted. "CountDate" the count's date-time,
-- "LaterCount" and "LaterCountUser" the stock row's last count and the user of its history
-- row (older than the last count), "OnHand" the balance found under the lock.
CREATE OR REPLACE FUNCTION inventory.sp_Inv_PostAdjustment(
    p_locationid text, p_itemid text, p_transnum text, p_transdate timestamp(0),
    p_counted double precision, p_userid text, p_expiry timestamp(0), p_purpose text,
    p_logline text, p_shown_onhand double precision, p_code_like_count text,
    p_once_per_document boolean, p_attempt uuid)
RETURNS TABLE ("Result" text, "CountDate" timestamp(0), "LaterCount" timestamp(0),
               "LaterCountUser" text, "OnHand" double precision)
LANGUAGE plpgsql
SECURITY DEFINER SET search_path = inventory, pg_temp SET lock_timeout = '5s'
AS $body$
DECLARE
    v_onhand double precision;
    v_last   timestamp(0);
    v_now    timestamp(0);
    v_when   timestamp(0);
    v_by     text;
    v_id     bigint;
BEGIN
    IF NOT EXISTS (
        SELECT 1 FROM inventory.tbinvuser u
        WHERE u.userid = p_userid AND (u.status IS NULL OR u.status <> 'I')
          AND (u.accesscode = 'A'
               OR EXISTS (SELECT 1 FROM inventory.tbinvuserlocation l
                          WHERE l.userid = u.userid AND l.locationid = p_locationid))) THEN
        RETURN QUERY SELECT 'user not allowed'::text, p_transdate, NULL::timestamp(0),
                            NULL::text, NULL::double precision;
        RETURN;
    END IF;
    IF p_code_like_count IS NOT NULL AND (
        EXISTS (SELECT 1 FROM inventory.tbinvmaster m WHERE m.itemid = p_code_like_count)
        OR EXISTS (SELECT 1 FROM inventory.tbinvmaster m
                   WHERE upper(rtrim(m.barcode)) = upper(rtrim(p_code_like_count)))) THEN
        RETURN QUERY SELECT 'count looks like a code'::text, p_transdate, NULL::timestamp(0),
                            NULL::text, NULL::double precision;
        RETURN;
    END IF;

    SELECT a.onhand, a.lastinventorycount INTO v_onhand, v_last
    FROM inventory.tbinvent a
    WHERE a.locationid = p_locationid AND a.itemid = p_itemid
    FOR UPDATE;
    IF NOT FOUND THEN
        RETURN QUERY SELECT 'no stock row'::text, p_transdate, NULL::timestamp(0),
                            NULL::text, NULL::double precision;
        RETURN;
    END IF;
    -- After the lock: a count saved while another workstation held the row is dated when
    -- it could be applied.
    v_now := clock_timestamp()::timestamp(0);
    v_when := COALESCE(p_transdate, v_now);

    -- A save sent again after its answer was lost: what the first sending came to.
    IF p_attempt IS NOT NULL THEN
        SELECT t.adjustmentid INTO v_id
        FROM inventory.tbinvadjustmentattempt t WHERE t.attemptid = p_attempt;
        IF FOUND AND v_id IS NULL THEN
            RETURN QUERY SELECT 'given up'::text, v_when, v_last, NULL::text, v_onhand;
            RETURN;
        ELSIF FOUND THEN
            RETURN QUERY SELECT 'posted'::text, h.transdate, v_last, NULL::text, h.oldbalance
                         FROM inventory.tbinvadjustment h WHERE h.adjustmentid = v_id;
            RETURN;
        END IF;
    END IF;

    IF v_last > v_when THEN
        SELECT h.userid INTO v_by
        FROM inventory.tbinvadjustment h
        WHERE h.locationid = p_locationid AND h.itemid = p_itemid AND h.transdate = v_last
        ORDER BY h.adjustmentid DESC
        LIMIT 1;
        RETURN QUERY SELECT 'older than the last count'::text, v_when, v_last, v_by, v_onhand;
        RETURN;
    END IF;
    IF p_shown_onhand IS NOT NULL
       AND abs(COALESCE(v_onhand, 0) - p_shown_onhand) > 1e-9 * greatest(1, abs(p_shown_onhand)) THEN
        RETURN QUERY SELECT 'balance changed'::text, v_when, v_last, NULL::text, v_onhand;
        RETURN;
    END IF;
    IF p_once_per_document AND EXISTS (
        SELECT 1 FROM inventory.tbinvadjustment h
        WHERE h.locationid = p_locationid AND h.itemid = p_itemid AND h.transnum = p_transnum) THEN
        RETURN QUERY SELECT 'already posted'::text, v_when, v_last, NULL::text, v_onhand;
        RETURN;
    END IF;

    -- Before anything is written: a save its workstation gave up meanwhile
    -- (sp_Inv_PostingOutcome) holds the identifier, and then nothing is posted.
    IF p_attempt IS NOT NULL THEN
        INSERT INTO inventory.tbinvadjustmentattempt (attemptid) VALUES (p_attempt)
        ON CONFLICT (attemptid) DO NOTHING;
        IF NOT FOUND THEN
            RETURN QUERY SELECT 'given up'::text, v_when, v_last, NULL::text, v_onhand;
            RETURN;
        END IF;
    END IF;

    -- The history row takes the old balance from the stock row before the update.
    INSERT INTO inventory.tbinvadjustment (locationid, itemid, transnum, transdate,
        oldbalance, newbalance, averagecost, correctiondate, userid, expirydate, purpose)
    SELECT p_locationid, p_itemid, p_transnum, v_when, a.onhand, p_counted, b.averagecost,
           v_now, p_userid, p_expiry, p_purpose
    FROM inventory.tbinvent a
    LEFT OUTER JOIN inventory.tbinvmaster b ON a.itemid = b.itemid
    WHERE a.itemid = p_itemid AND a.locationid = p_locationid
    RETURNING adjustmentid INTO v_id;
    INSERT INTO inventory.tbinvadjustmentlogin (adjustmentid, loginname)
    VALUES (v_id, session_user);
    IF p_attempt IS NOT NULL THEN
        UPDATE inventory.tbinvadjustmentattempt SET adjustmentid = v_id
        WHERE attemptid = p_attempt;
    END IF;

    -- The stock becomes the count carried forward by the movements booked after it.
    UPDATE inventory.tbinvent SET
        onhand = p_counted + COALESCE((
            SELECT sum(CASE WHEN s.summarycode IN ('PU', 'RT', 'PC', 'CC') THEN s.quantity
                            WHEN s.summarycode IN ('WD', 'RS', 'PH', 'CS') THEN -s.quantity
                            ELSE 0 END)
            FROM inventory.tbinvstockcard s
            WHERE s.locationid = p_locationid AND s.itemid = p_itemid
              AND s.transdate > v_when), 0),
        manualcount = p_counted,
        lastinventorycount = v_when,
        expirydate = p_expiry
    WHERE locationid = p_locationid AND itemid = p_itemid;

    INSERT INTO inventory.tbinvstockcard (locationid, itemid, transdate, refnum, summarycode,
        itemtype, quantity, balance, userid, consumption_date)
    VALUES (p_locationid, p_itemid, v_when, p_transnum, 'AD', 'P', p_counted, p_counted,
            p_userid, p_expiry);

    PERFORM inventory.sp_Inv_SaveUserLog(p_userid, 'Inventory', p_logline);

    RETURN QUERY SELECT 'posted'::text, v_when, v_last, NULL::text, v_onhand;
END
$body$;

-- Whether the save with this identifier was posted, for a workstation whose connection broke
-- before the posting's answer came. The server may still be running that posting (it
-- notices a closed connection only when it answers): a posting under way is waited for, and
-- one not yet begun is given up here for good, so that the answer stays true.
CREATE OR REPLACE FUNCTION inventory.sp_Inv_PostingOutcome(p_attempt uuid)
RETURNS TABLE ("Result" text, "LocationID" text, "ItemID" text, "UserID" text,
               "NewBalance" double precision, "TransDate" timestamp(0))
LANGUAGE plpgsql
SECURITY DEFINER SET search_path = inventory, pg_temp
AS $body$
BEGIN
    INSERT INTO inventory.tbinvadjustmentattempt (attemptid) VALUES (p_attempt)
    ON CONFLICT (attemptid) DO NOTHING;
    RETURN QUERY
    SELECT CASE WHEN h.adjustmentid IS NULL THEN 'not posted' ELSE 'posted' END,
           h.locationid, h.itemid, h.userid, h.newbalance, h.transdate
    FROM inventory.tbinvadjustmentattempt t
    LEFT OUTER JOIN inventory.tbinvadjustment h ON h.adjustmentid = t.adjustmentid
    WHERE t.attemptid = p_attempt;
END
$body$;

-- The three functions above run with their owner's rights: that owner must be the schema's,
-- whoever ran this script.
DO $owner$
DECLARE
    owner regrole := (SELECT nspowner::regrole FROM pg_namespace WHERE nspname = 'inventory');
BEGIN
    EXECUTE format('ALTER FUNCTION inventory.sp_Inv_SaveUserLog(text, text, text) OWNER TO %s', owner);
    EXECUTE format('ALTER FUNCTION inventory.sp_Inv_PostAdjustment(text, text, text, timestamp,'
                   ' double precision, text, timestamp, text, text, double precision, text,'
                   ' boolean, uuid) OWNER TO %s', owner);
    EXECUTE format('ALTER FUNCTION inventory.sp_Inv_PostingOutcome(uuid) OWNER TO %s', owner);
END
$owner$;
