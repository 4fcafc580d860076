-- Oracle compatibility functions (dual, to_date, trunc, ...) live in schema "oracle".
CREATE EXTENSION IF NOT EXISTS orafce;

DO $$
BEGIN
  EXECUTE format('ALTER DATABASE %I SET search_path = oracle, pg_catalog, "$user", public',
                 current_database());
END
$$;
