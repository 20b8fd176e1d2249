-- A stock-take keeps its own variance limit (null: the workstation's setting).
ALTER TABLE inventory.tbInvStockTake ADD COLUMN IF NOT EXISTS VarianceLimit double precision;
