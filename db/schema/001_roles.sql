-- Roles are global to the cluster, so they are created only when missing.
-- zelta_owner owns every object of the module (900_grants.sql hands them over): the only
-- role whose rights the module's security-definer functions carry. It is no superuser and
-- cannot log in. zelta_user carries the users' rights; the login users are its members.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zelta_owner') THEN
    CREATE ROLE zelta_owner NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS;
  END IF;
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

-- Users create nothing but temporary tables (the collector import's work tables): no schema
-- of their own, no schema they may write. Tables created without a schema become temporary
-- tables of the session ("$user" names no schema they may use, pg_temp comes next, and
-- functions are never looked up there). Oracle's functions (orafce's "oracle") come before
-- PostgreSQL's.
-- The setting follows the users into every database of the cluster, copies made from a
-- template included (database settings are not copied with it).
ALTER ROLE almoxarife SET search_path = "$user", pg_temp, oracle, pg_catalog, public;
ALTER ROLE consulta SET search_path = "$user", pg_temp, oracle, pg_catalog, public;
-- Counts are small OLTP statements: compiling them to machine code costs more than it saves.
ALTER ROLE almoxarife SET jit = off;
ALTER ROLE consulta SET jit = off;

-- Schemas that earlier set-ups gave each login user (and the group) are taken away: dropped
-- when empty, else handed to the administrator and closed to their former owner.
DO $$
DECLARE
  s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['almoxarife', 'consulta', 'zelta_user'] LOOP
    CONTINUE WHEN NOT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = s);
    BEGIN
      EXECUTE format('DROP SCHEMA %I', s);
    EXCEPTION WHEN dependent_objects_still_exist THEN
      EXECUTE format('ALTER SCHEMA %I OWNER TO %I', s, current_user);
      EXECUTE format('REVOKE ALL ON SCHEMA %I FROM PUBLIC', s);
      IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = s) THEN
        EXECUTE format('REVOKE ALL ON SCHEMA %I FROM %I', s, s);
      END IF;
    END;
  END LOOP;
END
$$;
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
