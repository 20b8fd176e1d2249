-- Statistics for the planner, and the working tables go.
ANALYZE inventory.tbinvmaster;
ANALYZE inventory.tbinvent;
ANALYZE inventory.tbinvstockcard;
DROP TABLE cw_generator;
DROP TABLE cw_generator_product;
