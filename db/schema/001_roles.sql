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

-- Every user has a schema of its own, which only that user can write, first in its search
-- path: tables created without a schema (the work tables of the collector import) land there,
-- as in Oracle, where a user is a schema. Functions are looked up in "oracle" before
-- pg_catalog.
-- After SET ROLE zelta_user, "$user" names the group's schema, which the group may not even
-- use (below): it is skipped, and tables created without a schema become temporary tables of
-- the session (pg_temp, where functions are never looked up). No schema that other users can
-- write comes before the system's objects in any path.
-- The setting follows the users into every database of the cluster, copies made from a
-- template included (database settings are not copied with it).
ALTER ROLE almoxarife SET search_path = "$user", pg_temp, oracle, pg_catalog, public;
ALTER ROLE consulta SET search_path = "$user", pg_temp, oracle, pg_catalog, public;
-- Counts are small OLTP statements: compiling them to machine code costs more than it saves.
ALTER ROLE almoxarife SET jit = off;
ALTER ROLE consulta SET jit = off;

CREATE SCHEMA IF NOT EXISTS almoxarife AUTHORIZATION almoxarife;
CREATE SCHEMA IF NOT EXISTS consulta AUTHORIZATION consulta;
-- The group's schema would be written by every member and run by every session that took
-- the role: it belongs to the administrator, and the group may neither use nor write it.
CREATE SCHEMA IF NOT EXISTS zelta_user;
DO $$
BEGIN
  EXECUTE format('ALTER SCHEMA zelta_user OWNER TO %I', current_user);
END
$$;
REVOKE ALL ON SCHEMA zelta_user FROM zelta_user, PUBLIC;
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
