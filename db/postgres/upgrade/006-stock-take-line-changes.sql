-- Every change of a stock-take line raises its change number, so that a window reads only
-- the lines changed since its last read. The index follows with indexes.sql.
ALTER TABLE inventory.tbInvStockTakeLine ADD COLUMN IF NOT EXISTS ChangeNumber bigint NOT NULL DEFAULT 0;
