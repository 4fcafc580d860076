-- mode: script
-- Nobody can plant objects that another session runs in place of the system's: users write
-- no schema at all; objects created without a schema are the session's temporary ones, with
-- or without SET ROLE zelta_user. Unqualified tables still get created (the collector
-- import's work tables).

-- A storekeeper who took the module's role tries to plant "dual" and "upper".
SET ROLE zelta_user;
CREATE TABLE dual (dummy varchar(1));
INSERT INTO dual VALUES ('P'), ('P');
CREATE FUNCTION upper(text) RETURNS text LANGUAGE sql AS $$ SELECT 'PLANTADO' $$;
SELECT pg_temp.expect_eq((SELECT c.relnamespace FROM pg_class c WHERE c.oid = 'dual'::regclass), pg_my_temp_schema(),
                         'a table created without schema after SET ROLE is the session''s own temporary table');
SELECT pg_temp.expect_eq((SELECT count(*) FROM pg_proc p WHERE p.proname = 'upper' AND p.proowner = 'zelta_user'::regrole
                            AND p.pronamespace <> pg_my_temp_schema()), 0::bigint,
                         'no function "upper" outside the session''s temporary schema');
-- The group may create in no schema at all (its own is out of its reach).
SELECT pg_temp.expect_eq((SELECT string_agg(n.nspname, ', ') FROM pg_namespace n
                           WHERE has_schema_privilege('zelta_user', n.oid, 'CREATE')
                             AND n.oid <> pg_my_temp_schema() AND n.nspname NOT LIKE 'pg_temp%'), NULL,
                         'schemas the module''s role may write');
RESET ROLE;

-- Without SET ROLE the same: a table created without schema is the session's own, and no
-- schema is writable by either login.
CREATE TABLE trabalho_coletor (xlinha numeric);
SELECT pg_temp.expect_eq((SELECT c.relnamespace FROM pg_class c WHERE c.oid = 'trabalho_coletor'::regclass),
                         pg_my_temp_schema(), 'a work table of the storekeeper without SET ROLE');
SELECT pg_temp.expect_eq((SELECT string_agg(n.nspname, ', ') FROM pg_namespace n
                           WHERE has_schema_privilege(u, n.oid, 'CREATE') AND n.nspname NOT LIKE 'pg_temp%'
                             AND n.nspname NOT LIKE 'pg_toast_temp%'), NULL, 'schemas ' || u || ' may write')
  FROM unnest(ARRAY['almoxarife', 'consulta']::name[]) AS u;
DROP TABLE trabalho_coletor;

-- Another member of the group, with the module's role taken, runs the system's objects.
\connect - consulta
\i :assertions
SET ROLE zelta_user;
SELECT pg_temp.expect_eq((SELECT string_agg(dummy, '') FROM dual), 'X', 'dual of another session');
SELECT pg_temp.expect_eq(upper('abc'), 'ABC', 'upper of another session');
SELECT pg_temp.expect_error('CREATE TABLE public.plantada (x integer)', 'permission denied for schema public',
                            'writing the public schema');
SELECT pg_temp.expect_error('CREATE TABLE zelta_mat.plantada (x integer)', 'permission denied for schema zelta_mat',
                            'writing a schema of the module');
RESET ROLE;
