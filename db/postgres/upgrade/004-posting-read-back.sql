-- The posting takes each save's identifier (one argument more) and keeps it in
-- tbInvAdjustmentAttempt, which tables.sql makes, and sp_Inv_PostingOutcome tells a
-- workstation whose connection broke before the answer came whether its save was posted.
-- procedures.sql makes both functions again; the posting's older form goes here. Run
-- countwell-db grant afterwards.
DROP FUNCTION IF EXISTS inventory.sp_Inv_PostAdjustment(text, text, text, timestamp,
    double precision, text, timestamp, text, text, double precision, text, boolean);
