-- Roles are global to the cluster, so they are created only when missing.
-- zelta_user carries the module's rights; the login users are its members.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zelta_user') THEN
    CREATE ROLE zelta_user NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'almoxarife') THEN
    CREATE ROLE almoxarife LOGIN IN ROLE zelta_user;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'consulta') THEN
    CREATE ROLE consulta LOGIN IN ROLE zelta_user;
  END IF;
END
$$;

-- Every user has a schema of its own, first in its search path: tables created without a
-- schema (the work tables of the collector import) land there, as in Oracle, where a user
-- is a schema. Functions are looked up in "oracle" before pg_catalog.
-- The setting follows the users into every database of the cluster, copies made from a
-- template included (database settings are not copied with it).
ALTER ROLE almoxarife SET search_path = "$user", oracle, pg_catalog, public;
ALTER ROLE consulta SET search_path = "$user", oracle, pg_catalog, public;
-- Counts are small OLTP statements: compiling them to machine code costs more than it saves.
ALTER ROLE almoxarife SET jit = off;
ALTER ROLE consulta SET jit = off;

CREATE SCHEMA IF NOT EXISTS almoxarife AUTHORIZATION almoxarife;
CREATE SCHEMA IF NOT EXISTS consulta AUTHORIZATION consulta;
-- For a session that switched to the module's role with SET ROLE.
CREATE SCHEMA IF NOT EXISTS zelta_user AUTHORIZATION zelta_user;
