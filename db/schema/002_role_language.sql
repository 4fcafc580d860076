-- The language of the server's own messages (lc_messages) for the module's login users:
-- Portuguese, the module's language. An ordinary user cannot change lc_messages in a session
-- (only a superuser may), so the set-up, applied by the superuser, gives it to each role.
-- A role that already has a language of its own (a Spanish-speaking user's es_ES.UTF-8)
-- keeps it: applying this file again changes nothing.
-- The locale must exist in the server's operating system; the server then writes its
-- messages in that language where its translations are installed, and in English otherwise.
SET search_path = pg_catalog;

DO $$
DECLARE
  v_role text;
BEGIN
  FOREACH v_role IN ARRAY ARRAY['almoxarife', 'consulta'] LOOP
    IF NOT EXISTS (SELECT 1
                     FROM pg_db_role_setting s
                     JOIN pg_roles r ON r.oid = s.setrole
                    WHERE r.rolname = v_role
                      AND s.setdatabase = 0
                      AND EXISTS (SELECT 1 FROM unnest(s.setconfig) c WHERE c LIKE 'lc\_messages=%')) THEN
      EXECUTE format('ALTER ROLE %I SET lc_messages = %L', v_role, 'pt_BR.UTF-8');
    END IF;
  END LOOP;
END
$$;
