-- Assertions of the database tests, created in the session's temporary schema (call them
-- as pg_temp.name). Each raises an exception that names what failed.

CREATE FUNCTION pg_temp.expect_eq(actual anycompatible, expected anycompatible, what text)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF actual IS DISTINCT FROM expected THEN
    RAISE EXCEPTION '%: got %, expected %', what, coalesce(actual::text, 'NULL'), coalesce(expected::text, 'NULL');
  END IF;
END
$$;

CREATE FUNCTION pg_temp.expect_true(condition boolean, what text)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF condition IS NOT TRUE THEN
    RAISE EXCEPTION 'expected: %', what;
  END IF;
END
$$;

-- The message of the error that a statement raises (its work is undone), or null.
CREATE FUNCTION pg_temp.error_of(statement text)
RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE statement;
  RETURN NULL;
EXCEPTION WHEN OTHERS THEN
  RETURN SQLERRM;
END
$$;

-- Expects the statement to fail with a message matching a regular expression; returns it.
CREATE FUNCTION pg_temp.expect_error(statement text, pattern text, what text)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  message text := pg_temp.error_of(statement);
BEGIN
  IF message IS NULL THEN
    RAISE EXCEPTION '%: the statement succeeded, expected an error matching "%"', what, pattern;
  END IF;
  IF message !~ pattern THEN
    RAISE EXCEPTION '%: error "%" does not match "%"', what, message, pattern;
  END IF;
  RETURN message;
END
$$;
