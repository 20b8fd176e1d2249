-- Statistics for the planner (sampled: a full pass over ten million rows buys nothing),
-- and the working tables go.
PRAGMA analysis_limit = 1000;
ANALYZE;
DROP TABLE temp.cw_generator;
DROP TABLE temp.cw_generator_product;
