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

-- The error that a statement raises (its work is undone): its message, and its whole text as
-- the data layer reports it to the error dialog (the message, then the lines DETAIL, HINT,
-- CONSTRAINT and SQLSTATE that the server gave). Both null when the statement succeeds.
CREATE FUNCTION pg_temp.raised_by(statement text, OUT message text, OUT technical text)
LANGUAGE plpgsql AS $$
DECLARE
  v_detail text;
  v_hint text;
  v_constraint text;
  v_state text;
BEGIN
  EXECUTE statement;
EXCEPTION WHEN OTHERS THEN
  GET STACKED DIAGNOSTICS v_detail = PG_EXCEPTION_DETAIL, v_hint = PG_EXCEPTION_HINT,
                          v_constraint = CONSTRAINT_NAME, v_state = RETURNED_SQLSTATE;
  message := SQLERRM;
  technical := SQLERRM || coalesce(E'\nDETAIL:  ' || nullif(v_detail, ''), '')
               || coalesce(E'\nHINT:  ' || nullif(v_hint, ''), '')
               || coalesce(E'\nCONSTRAINT:  ' || nullif(v_constraint, ''), '')
               || coalesce(E'\nSQLSTATE:  ' || nullif(v_state, ''), '');
END
$$;

-- The message of the error that a statement raises, or null.
CREATE FUNCTION pg_temp.error_of(statement text)
RETURNS text LANGUAGE sql AS $$ SELECT message FROM pg_temp.raised_by(statement) $$;

-- The whole text of the error that a statement raises, as the data layer reports it, or null.
CREATE FUNCTION pg_temp.technical_text_of(statement text)
RETURNS text LANGUAGE sql AS $$ SELECT technical FROM pg_temp.raised_by(statement) $$;

-- Expects the statement to fail with a message matching a regular expression; returns the
-- error's whole text as the data layer reports it.
CREATE FUNCTION pg_temp.expect_error(statement text, pattern text, what text)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  raised record;
BEGIN
  SELECT * INTO raised FROM pg_temp.raised_by(statement);
  IF raised.message IS NULL THEN
    RAISE EXCEPTION '%: the statement succeeded, expected an error matching "%"', what, pattern;
  END IF;
  IF raised.message !~ pattern THEN
    RAISE EXCEPTION '%: error "%" does not match "%"', what, raised.message, pattern;
  END IF;
  RETURN raised.technical;
END
$$;
