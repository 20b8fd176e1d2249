-- Statistics for the planner: sampled for the stock card (a full pass over ten million
-- rows buys nothing), full for the item master and the stock rows, whose skew (a third
-- of the items at each location) a sample misses, so that a search at one location
-- walks the item-name index instead of sorting.
PRAGMA analysis_limit = 1000;
ANALYZE;
PRAGMA analysis_limit = 0;
ANALYZE tbInvMaster;
ANALYZE tbInvent;
-- The working tables go.
DROP TABLE temp.cw_generator;
DROP TABLE temp.cw_generator_product;
