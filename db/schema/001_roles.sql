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

-- The Oracle-compatible search path follows the users into every database of the cluster,
-- copies made from a template included (database settings are not copied with it).
ALTER ROLE almoxarife SET search_path = oracle, pg_catalog, "$user", public;
ALTER ROLE consulta SET search_path = oracle, pg_catalog, "$user", public;
