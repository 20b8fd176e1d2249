-- Countwell inventory database, PostgreSQL kit: the rights of a workstation's login.
--
-- countwell-db grant runs this as the owner of schema inventory, in one transaction,
-- with the role's name in the setting countwell.grantee and whether it may log in
-- (true/false) in countwell.login. A missing role is made, without a password: the
-- site sets that on the server, never on a command line.
--
-- Afterwards the role holds exactly the list below on the kit's objects; whatever it
-- held there before is taken back first. It may read, but write none of the stock rows
-- and the audit trail (history, stock card, activity log) itself: a correction is posted
-- only through sp_Inv_PostAdjustment (asked after through sp_Inv_PostingOutcome) and a log
-- line written only through sp_Inv_SaveUserLog, which run with the schema owner's rights and a fixed search_path,
-- take the server's time and keep the login that called them. The other procedures run
-- with the caller's rights, so they can do no more than the role itself.
--
-- A replaced schema (countwell-db create --force) loses every grant: run grant again.
--
-- The connections: workstation logins only over TLS with a password, for example
-- "hostssl stock +countwell_workstation 10.0.0.0/8 scram-sha-256" in pg_hba.conf, and
-- "sslmode=verify-full sslrootcert=SITE-ROOT.crt" in each workstation's connection string.

DO $grant$
DECLARE
    grantee text := current_setting('countwell.grantee');
    may_login boolean := current_setting('countwell.login')::boolean;
    owner oid;
    g record;
    allowed text[] := '{}';  -- 'update tbinvent.onhand', 'insert tbinvuserlog', ...
    beyond text;
BEGIN
    SELECT nspowner INTO owner FROM pg_namespace WHERE nspname = 'inventory';
    IF owner IS NULL THEN
        RAISE EXCEPTION 'The database holds no schema inventory: create it first (countwell-db create).';
    END IF;
    -- Without this the first refused REVOKE would name some sequence, not the cause.
    IF NOT pg_has_role(current_user, owner, 'USAGE') THEN
        RAISE EXCEPTION 'Grant must run as the owner of schema inventory (%), not as %: connect as the owner.',
            owner::regrole, current_user;
    END IF;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = grantee AND rolsuper) THEN
        RAISE EXCEPTION 'The role % is a superuser: no grant can limit it. Give the workstations a role of their own.', grantee;
    END IF;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = grantee)
       AND pg_has_role(grantee, owner, 'MEMBER') THEN
        RAISE EXCEPTION 'The role % has the rights of the schema''s owner %: no grant can limit it. Give the workstations a role of their own.',
            grantee, owner::regrole;
    END IF;
    -- Only the kit's own three functions may run with the owner's rights, and only as the
    -- kit makes them.
    IF EXISTS (SELECT 1 FROM pg_proc WHERE pronamespace = 'inventory'::regnamespace AND prosecdef
               AND (proname NOT IN ('sp_inv_postadjustment', 'sp_inv_postingoutcome',
                                    'sp_inv_saveuserlog')
                    OR proowner <> owner
                    OR NOT COALESCE(proconfig @> ARRAY['search_path=inventory, pg_temp'], false))) THEN
        RAISE EXCEPTION 'A procedure in schema inventory runs with its owner''s rights, which would let a workstation past its grants. Recreate the schema with countwell-db create.';
    END IF;
    IF (SELECT count(*) FROM pg_proc WHERE pronamespace = 'inventory'::regnamespace AND prosecdef) < 3 THEN
        RAISE EXCEPTION 'The schema inventory predates the posting function: run countwell-db upgrade first.';
    END IF;

    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = grantee) THEN
        EXECUTE format('CREATE ROLE %I %s', grantee, CASE WHEN may_login THEN 'LOGIN' ELSE 'NOLOGIN' END);
    ELSIF may_login AND NOT (SELECT rolcanlogin FROM pg_roles WHERE rolname = grantee) THEN
        EXECUTE format('ALTER ROLE %I LOGIN', grantee);
    END IF;

    EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA inventory FROM %I', grantee);
    EXECUTE format('REVOKE ALL ON ALL SEQUENCES IN SCHEMA inventory FROM %I', grantee);
    EXECUTE format('REVOKE ALL ON ALL FUNCTIONS IN SCHEMA inventory FROM %I', grantee);
    EXECUTE format('REVOKE ALL ON SCHEMA inventory FROM %I', grantee);
    -- Functions are open to everyone by default; only granted roles run these.
    REVOKE ALL ON ALL FUNCTIONS IN SCHEMA inventory FROM PUBLIC;

    EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), grantee);
    EXECUTE format('GRANT USAGE ON SCHEMA inventory TO %I', grantee);

    -- One line per right: privilege, object in schema inventory, columns (null: all).
    FOR g IN SELECT * FROM (VALUES
        ('SELECT',  'TABLE tbInvLocation',        NULL),
        ('SELECT',  'TABLE tbInvUser',            NULL),
        ('SELECT',  'TABLE tbInvUserLocation',    NULL),
        ('SELECT',  'TABLE tbInvMaster',          NULL),
        ('SELECT',  'TABLE tbInvent',             NULL),
        ('SELECT',  'TABLE tbInvStockCard',       NULL),
        ('SELECT',  'TABLE tbInvAdjustment',      NULL),
        ('SELECT',  'TABLE tbInvSupplier',        NULL),
        ('SELECT',  'TABLE tbInvTerms',           NULL),
        ('SELECT',  'TABLE tbInvUnitOfMeasure',   NULL),
        ('SELECT',  'TABLE tbInvGroupType',       NULL),
        ('SELECT',  'TABLE tbPharmaCardType',     NULL),
        ('SELECT',  'TABLE tbInvClassification',  NULL),
        ('SELECT',  'TABLE tbForGeneric',         NULL),
        ('SELECT',  'TABLE tbInvRivHeader',       NULL),
        ('SELECT',  'TABLE tbInvRRDetails',       NULL),
        ('SELECT',  'TABLE tbInvStockTake',       NULL),
        ('SELECT',  'TABLE tbInvStockTakeLine',   NULL),
        -- Every command checks the schema's version before it works.
        ('SELECT',  'TABLE cw_schema_version',    NULL),
        -- The stock-take documents are the system's own: opened, counted, approved, closed.
        ('INSERT',  'TABLE tbInvStockTake',       NULL),
        ('UPDATE',  'TABLE tbInvStockTake',       NULL),
        ('INSERT',  'TABLE tbInvStockTakeLine',   NULL),
        ('UPDATE',  'TABLE tbInvStockTakeLine',   NULL),
        ('EXECUTE', 'FUNCTION sp_Inv_UserLocation(text)',                NULL),
        ('EXECUTE', 'FUNCTION sp_Inv_SaveUserLog(text, text, text)',      NULL),
        ('EXECUTE', 'FUNCTION sp_Inv_PostAdjustment(text, text, text, timestamp, double precision, text, timestamp, text, text, double precision, text, boolean, uuid)', NULL),
        ('EXECUTE', 'FUNCTION sp_Inv_PostingOutcome(uuid)',              NULL),
        ('EXECUTE', 'FUNCTION sp_Inv_SearchItem_In_Invent(text, text)',  NULL),
        ('EXECUTE', 'FUNCTION sp_Inv_CheckProduct(text, text)',          NULL)
    ) AS t(privilege, object, columns)
    LOOP
        EXECUTE format('GRANT %s%s ON %s TO %I', g.privilege,
                       COALESCE(' (' || g.columns || ')', ''),
                       regexp_replace(g.object, ' ', ' inventory.'), grantee);
        IF g.columns IS NULL THEN
            allowed := allowed || lower(g.privilege || ' ' || split_part(g.object, ' ', 2));
        ELSE
            allowed := allowed || ARRAY(
                SELECT lower(g.privilege || ' ' || split_part(g.object, ' ', 2) || '.' || trim(col))
                FROM unnest(string_to_array(g.columns, ',')) AS col);
        END IF;
    END LOOP;

    -- A workstation whose link died in the middle of a posting would keep its stock rows
    -- locked until the server noticed; with these the server lets go within a minute.
    -- Role settings do not pass to members: each login in the role gets them too (a login
    -- made later: run grant again). A paged read sets a longer idle limit for itself.
    -- Two grants at once would update the same catalog rows.
    PERFORM pg_advisory_xact_lock(hashtext('countwell-db grant'));
    FOR g IN SELECT grantee AS name UNION
             SELECT m.rolname FROM pg_auth_members a
             JOIN pg_roles r ON r.oid = a.roleid JOIN pg_roles m ON m.oid = a.member
             WHERE r.rolname = grantee AND m.rolcanlogin AND NOT m.rolsuper
    LOOP
        BEGIN
            EXECUTE format('ALTER ROLE %I IN DATABASE %I SET idle_in_transaction_session_timeout = %L',
                           g.name, current_database(), '30s');
            EXECUTE format('ALTER ROLE %I IN DATABASE %I SET statement_timeout = %L',
                           g.name, current_database(), '60s');
        EXCEPTION WHEN insufficient_privilege THEN
            RAISE EXCEPTION 'Grant could not set the timeouts of role % (that needs CREATEROLE): run it as a role that may, or on the server: ALTER ROLE % IN DATABASE % SET idle_in_transaction_session_timeout = ''30s''; and the same for statement_timeout = ''60s''.',
                g.name, g.name, current_database();
        END;
    END LOOP;

    -- What the role holds through roles it belongs to is beyond this script: refuse
    -- rather than leave a workstation able to change what the list keeps from it.
    SELECT string_agg(w, ', ' ORDER BY w) INTO beyond FROM (
        SELECT lower(p.priv) || ' ' || c.relname AS w
        FROM pg_class c
        CROSS JOIN unnest(ARRAY['INSERT', 'UPDATE', 'DELETE', 'TRUNCATE', 'REFERENCES', 'TRIGGER']) AS p(priv)
        WHERE c.relnamespace = 'inventory'::regnamespace AND c.relkind IN ('r', 'p')
          AND has_table_privilege(grantee, c.oid, p.priv)
          AND NOT lower(p.priv || ' ' || c.relname) = ANY (allowed)
        UNION ALL
        SELECT lower(p.priv) || ' ' || c.relname || '.' || a.attname
        FROM pg_class c
        JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
        CROSS JOIN unnest(ARRAY['INSERT', 'UPDATE']) AS p(priv)
        WHERE c.relnamespace = 'inventory'::regnamespace AND c.relkind IN ('r', 'p')
          AND NOT has_table_privilege(grantee, c.oid, p.priv)
          AND has_column_privilege(grantee, c.oid, a.attnum, p.priv)
          AND NOT lower(p.priv || ' ' || c.relname || '.' || a.attname) = ANY (allowed)
    ) AS extra;
    IF beyond IS NOT NULL THEN
        RAISE EXCEPTION 'The role % may still % through a role it belongs to; take those rights or that membership away first.',
            grantee, beyond;
    END IF;
END
$grant$;
