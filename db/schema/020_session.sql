-- The database session: its identity, the host's parameter rows, the current company,
-- the user's permissions and the national-language settings.
SET search_path = pg_catalog;

-- Identity of a database session: its process id and its start time, so that a process id
-- reused by a later session never finds the rows of an earlier one.
CREATE OR REPLACE FUNCTION zelta.formata_id_sessao(p_pid integer, p_inicio timestamptz)
RETURNS text
LANGUAGE sql
IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT p_pid::text || '@' || (extract(epoch FROM p_inicio) * 1000000)::bigint::text
$$;

-- Identity of the current session. Security definer: only the backend's own role (not a
-- role taken with SET ROLE) may read the start time of the session, and the module's owner
-- may (pg_read_all_stats). It reads nothing but the caller's own session.
CREATE OR REPLACE FUNCTION zelta.id_sessao()
RETURNS text
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT zelta.formata_id_sessao(a.pid, a.backend_start)
    FROM pg_stat_get_activity(pg_backend_pid()) a
$$;

-- Whether a row belongs to the current session: the check of the session-private views.
-- Declared cheaper than any comparison, so that the planner runs it before the conditions
-- of the caller's query (which may be leak-proof and so be moved ahead of a dearer check):
-- another session's row is never compared with anything of the caller's, and its values
-- cannot be recovered by timing a condition.
CREATE OR REPLACE FUNCTION zelta.linha_da_sessao(p_sessao text)
RETURNS boolean
LANGUAGE sql
STABLE
COST 0.001
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT p_sessao = zelta.id_sessao()
$$;

-- Session parameter rows. The host writes them and the module reads and deletes them on
-- the same connection; each session sees only its own rows (view below), so several hosts
-- at once never take each other's parameters.
CREATE TABLE IF NOT EXISTS zelta.zelta_session_base (
  sessao   text          NOT NULL DEFAULT zelta.id_sessao(),
  name     varchar(100)  NOT NULL,
  c_value  varchar(4000),
  n_value  numeric
);
-- Only the session's key is indexed: no condition of a caller on a value can be taken
-- through an index over other sessions' rows.
DROP INDEX IF EXISTS zelta.zelta_session_base_sessao;
CREATE INDEX IF NOT EXISTS zelta_session_base_da_sessao ON zelta.zelta_session_base (sessao);

-- A security barrier: conditions of the caller's query (a function of their own, a division
-- that fails) are checked only on the rows the view lets through, so another session's rows
-- never reach them.
CREATE OR REPLACE VIEW zelta.zelta_session WITH (security_barrier) AS
  SELECT s.name, s.c_value, s.n_value
    FROM zelta.zelta_session_base s
   WHERE zelta.linha_da_sessao(s.sessao);

COMMENT ON VIEW zelta.zelta_session IS
  'Parameter rows of the current database session (insert, select, update, delete); other sessions'' rows stay invisible.';

-- Rows of sessions that have ended are useless: removed whenever rows are added.
-- Security definer, to delete other sessions' rows, which their writer cannot reach: a
-- trigger function, which no user may execute (EXECUTE is checked when a trigger is
-- created, 900_grants.sql), and it deletes only from the module's session tables, named
-- here, whatever table it fires for.
CREATE OR REPLACE FUNCTION zelta.sessao_encerrada(p_sessao text)
RETURNS boolean
LANGUAGE sql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  -- A row is kept while a session with its process id runs, unless that session is
  -- known to have started at another time.
  SELECT NOT EXISTS (SELECT 1
                       FROM pg_stat_activity a
                      WHERE a.pid::text = split_part(p_sessao, '@', 1)
                        AND (a.backend_start IS NULL
                             OR zelta.formata_id_sessao(a.pid, a.backend_start) = p_sessao))
$$;

CREATE OR REPLACE FUNCTION zelta.limpa_sessoes_encerradas()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  CASE TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME
    WHEN 'zelta.zelta_session_base' THEN
      DELETE FROM zelta.zelta_session_base t WHERE zelta.sessao_encerrada(t.sessao);
    WHEN 'zelta.empresa_sessao_base' THEN
      DELETE FROM zelta.empresa_sessao_base t WHERE zelta.sessao_encerrada(t.sessao);
    WHEN 'zelta_fis.inconsistencia_contabilizacao_base' THEN
      DELETE FROM zelta_fis.inconsistencia_contabilizacao_base t WHERE zelta.sessao_encerrada(t.sessao);
    ELSE
      RAISE EXCEPTION 'zelta.limpa_sessoes_encerradas() does not clean %.%', TG_TABLE_SCHEMA, TG_TABLE_NAME;
  END CASE;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER zelta_session_base_limpeza
  AFTER INSERT ON zelta.zelta_session_base
  FOR EACH STATEMENT EXECUTE FUNCTION zelta.limpa_sessoes_encerradas();

-- Users of the module and what each may not do. Keyed by the database user name as
-- PostgreSQL spells it (session_user); a user without a row may do everything.
CREATE TABLE IF NOT EXISTS zelta.usuario (
  codigo_usuario  varchar(64)   NOT NULL,
  nome            varchar(100)  NOT NULL,
  no_insert       numeric(1)    NOT NULL DEFAULT 0,
  no_update       numeric(1)    NOT NULL DEFAULT 0,
  no_delete       numeric(1)    NOT NULL DEFAULT 0,
  CONSTRAINT pk_usuario PRIMARY KEY (codigo_usuario),
  CONSTRAINT ck_usuario_no_insert CHECK (no_insert IN (0, 1)),
  CONSTRAINT ck_usuario_no_update CHECK (no_update IN (0, 1)),
  CONSTRAINT ck_usuario_no_delete CHECK (no_delete IN (0, 1))
);

-- The companies each user may work on. A user without a row may work on every company (as a
-- user without a row in zelta.usuario may do everything); a user with rows, only on those.
CREATE TABLE IF NOT EXISTS zelta.usuario_empresa (
  codigo_usuario  varchar(64)  NOT NULL,
  codigo_empresa  numeric(4)   NOT NULL,
  CONSTRAINT pk_usuario_empresa PRIMARY KEY (codigo_usuario, codigo_empresa)
);

-- Companies the session's user may work on; null for every company. session_user, not
-- current_user: SET ROLE zelta_user must not change whose companies they are, nor does a
-- security-definer function of the module.
-- A view of one row, so that row security reads it as a plain subquery, once per statement
-- and policy (an init plan: one index probe), with no function to call: on a single-row
-- statement the call of a function there costs more than the rest of the check. It is read
-- again by every statement, so a change of a user's companies holds from the user's next
-- statement on.
CREATE OR REPLACE VIEW zelta.v_empresas_sessao AS
  SELECT (SELECT pg_catalog.array_agg(u.codigo_empresa ORDER BY u.codigo_empresa)
            FROM zelta.usuario_empresa u
           WHERE u.codigo_usuario = session_user) AS empresas;

COMMENT ON VIEW zelta.v_empresas_sessao IS
  'The companies the session''s user may work on (empresas), null when the user may work on all.';

CREATE OR REPLACE FUNCTION zelta.empresas_permitidas()
RETURNS numeric[]
LANGUAGE sql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT s.empresas FROM zelta.v_empresas_sessao s
$$;

CREATE OR REPLACE FUNCTION zelta.empresa_permitida(p_codigo_empresa numeric)
RETURNS boolean
LANGUAGE sql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT coalesce(p_codigo_empresa = ANY (zelta.empresas_permitidas()), zelta.empresas_permitidas() IS NULL)
$$;

-- zelta.pkg_zelta: the session's company and the user's permissions.
-- The company of each session is a row of zelta.empresa_sessao_base, which only set_empresa
-- writes, after checking that the session's user may work on it (a setting would be the
-- user's to change). Like a setting, a change inside a transaction that is rolled back is
-- undone. get_empresa gives 1 while it is unset, and checks the company again on every
-- read: a company taken away from the user since is refused.
CREATE TABLE IF NOT EXISTS zelta.empresa_sessao_base (
  sessao          text        NOT NULL,
  codigo_empresa  numeric(4),
  CONSTRAINT pk_empresa_sessao_base PRIMARY KEY (sessao)
);

CREATE OR REPLACE TRIGGER empresa_sessao_base_limpeza
  AFTER INSERT ON zelta.empresa_sessao_base
  FOR EACH STATEMENT EXECUTE FUNCTION zelta.limpa_sessoes_encerradas();

CREATE OR REPLACE FUNCTION zelta.recusa_empresa(p_codigo_empresa numeric)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  PERFORM zelta.raise_application_error(20031, format(
    'O usuário %s não tem acesso à empresa %s.', session_user, p_codigo_empresa));
END
$$;

-- Security definer: the table is the owner's. Checks the caller's companies first; writes
-- only the caller's own session's row.
CREATE OR REPLACE FUNCTION zelta.pkg_zelta__set_empresa(p_codigo_empresa numeric)
RETURNS void
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF p_codigo_empresa IS NOT NULL AND NOT zelta.empresa_permitida(p_codigo_empresa) THEN
    PERFORM zelta.recusa_empresa(p_codigo_empresa);
  END IF;
  INSERT INTO zelta.empresa_sessao_base AS e (sessao, codigo_empresa)
  VALUES (zelta.id_sessao(), p_codigo_empresa)
  ON CONFLICT (sessao) DO UPDATE SET codigo_empresa = excluded.codigo_empresa;
END
$$;

-- Security definer: reads only the caller's own session's row, and checks it against the
-- caller's companies.
CREATE OR REPLACE FUNCTION zelta.pkg_zelta__get_empresa()
RETURNS numeric
LANGUAGE plpgsql
STABLE
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_empresa numeric;
BEGIN
  SELECT e.codigo_empresa INTO v_empresa FROM zelta.empresa_sessao_base e WHERE e.sessao = zelta.id_sessao();
  IF v_empresa IS NULL THEN
    RETURN 1;
  END IF;
  IF NOT zelta.empresa_permitida(v_empresa) THEN
    PERFORM zelta.recusa_empresa(v_empresa);
  END IF;
  RETURN v_empresa;
END
$$;

-- Permission flags of the session's user: 1 when the user may not insert, change or delete.
-- session_user, not current_user: SET ROLE zelta_user must not change whose flags they are.
-- Checked for every statement that writes counts (PL/pgSQL: planned once per session).
CREATE OR REPLACE FUNCTION zelta.permissao_usuario(p_codigo_usuario text, p_operacao text)
RETURNS numeric
LANGUAGE plpgsql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  RETURN coalesce((SELECT CASE p_operacao
                            WHEN 'INSERT' THEN u.no_insert
                            WHEN 'UPDATE' THEN u.no_update
                            WHEN 'DELETE' THEN u.no_delete
                          END
                     FROM zelta.usuario u
                    WHERE u.codigo_usuario = p_codigo_usuario), 0);
END
$$;

COMMENT ON FUNCTION zelta.permissao_usuario(text, text) IS
  'Flag of one user for INSERT, UPDATE or DELETE: 1 when the user may not, 0 otherwise (also for a user without a row).';

CREATE OR REPLACE FUNCTION zelta.pkg_zelta__get_no_insert()
RETURNS numeric LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp
AS $$ SELECT zelta.permissao_usuario(session_user, 'INSERT') $$;

CREATE OR REPLACE FUNCTION zelta.pkg_zelta__get_no_update()
RETURNS numeric LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp
AS $$ SELECT zelta.permissao_usuario(session_user, 'UPDATE') $$;

CREATE OR REPLACE FUNCTION zelta.pkg_zelta__get_no_delete()
RETURNS numeric LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp
AS $$ SELECT zelta.permissao_usuario(session_user, 'DELETE') $$;

-- National-language settings of the session: dates typed as text are read day first
-- (31/12/2026); dates still travel in ISO form, which the data layer reads.
CREATE OR REPLACE FUNCTION zelta.set_nls_parameters()
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  PERFORM set_config('DateStyle', 'ISO, DMY', false);
END
$$;
