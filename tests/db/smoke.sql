-- The database answers in the Oracle-compatible search path.
DO $$
BEGIN
  IF (SELECT count(*) FROM dual) <> 1 THEN
    RAISE EXCEPTION 'dual must have one row';
  END IF;
END
$$;
