-- Owner and rights of the module's objects. Applied last, so that they cover every object of
-- the files before; applying them again changes nothing.
SET search_path = pg_catalog;

-- zelta_owner owns every object of the module's schemas and nothing else: the only role
-- whose rights the security-definer functions carry. It reads the start time of the
-- sessions (pg_read_all_stats) for the session identity of the session-private tables.
GRANT pg_read_all_stats TO zelta_owner;
DO $$
DECLARE
  o record;
BEGIN
  FOR o IN SELECT n.nspname FROM pg_namespace n
            WHERE n.nspname IN ('zelta', 'zelta_mat', 'zelta_ven', 'zelta_fis', 'zelta_pcp')
              AND pg_get_userbyid(n.nspowner) <> 'zelta_owner' LOOP
    EXECUTE format('ALTER SCHEMA %I OWNER TO zelta_owner', o.nspname);
  END LOOP;
  -- Tables, views and sequences not owned through a table's column.
  FOR o IN SELECT c.oid::regclass AS nome, c.relkind
             FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
            WHERE n.nspname IN ('zelta', 'zelta_mat', 'zelta_ven', 'zelta_fis', 'zelta_pcp')
              AND c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f')
              AND pg_get_userbyid(c.relowner) <> 'zelta_owner'
              AND NOT EXISTS (SELECT 1 FROM pg_depend d
                               WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid
                                 AND d.refclassid = 'pg_class'::regclass AND d.deptype IN ('a', 'i')) LOOP
    EXECUTE format('ALTER %s %s OWNER TO zelta_owner',
                   CASE o.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW'
                                  WHEN 'S' THEN 'SEQUENCE' WHEN 'f' THEN 'FOREIGN TABLE' ELSE 'TABLE' END,
                   o.nome);
  END LOOP;
  FOR o IN SELECT p.oid::regprocedure AS nome, p.prokind
             FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
            WHERE n.nspname IN ('zelta', 'zelta_mat', 'zelta_ven', 'zelta_fis', 'zelta_pcp')
              AND pg_get_userbyid(p.proowner) <> 'zelta_owner' LOOP
    EXECUTE format('ALTER %s %s OWNER TO zelta_owner', CASE o.prokind WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END, o.nome);
  END LOOP;
END
$$;

GRANT USAGE ON SCHEMA zelta, zelta_mat, zelta_ven, zelta_fis, zelta_pcp TO zelta_user;

-- Everything can be read; the base tables of the session-private tables only through their
-- views or functions.
GRANT SELECT ON ALL TABLES IN SCHEMA zelta, zelta_mat, zelta_ven, zelta_fis, zelta_pcp TO zelta_user;
REVOKE ALL ON zelta.zelta_session_base, zelta_fis.inconsistencia_contabilizacao_base, zelta.empresa_sessao_base
  FROM zelta_user, PUBLIC;

-- What the module writes: the session's rows, counts, items and barcode readings. Master
-- data, parameters and stock movements are maintained elsewhere (movements by pkg_balanco).
GRANT INSERT, UPDATE, DELETE ON
  zelta.zelta_session,
  zelta_fis.inconsistencia_contabilizacao,
  zelta_mat.balanco,
  zelta_mat.item_balanco,
  zelta_mat.balanco_contagem_material
  TO zelta_user;

GRANT USAGE, SELECT ON
  zelta_mat.sq_balanco,
  zelta_mat.sq_numero_contagem,
  zelta_mat.sq_item_balanco,
  zelta_mat.sq_balanco_contagem_material
  TO zelta_user;

-- Functions: users run only those that the module's statements call and those that run
-- inside them with the user's rights (views, row security, defaults, the count triggers and
-- functions of the caller's rights). Trigger functions, the owner's own helpers and the
-- set-up's are executable by nobody else: EXECUTE is checked when a trigger is created,
-- not when it fires, so no user can attach a function of the module to a table of theirs.
REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA zelta, zelta_mat, zelta_ven, zelta_fis, zelta_pcp FROM PUBLIC, zelta_user;
GRANT EXECUTE ON FUNCTION
  -- statements of the module
  zelta.pkg_erro__mensagem_erro(text),
  zelta.pkg_zelta__set_empresa(numeric),
  zelta.pkg_zelta__get_empresa(),
  zelta.pkg_zelta__get_no_insert(),
  zelta.pkg_zelta__get_no_update(),
  zelta.pkg_zelta__get_no_delete(),
  zelta.set_nls_parameters(),
  zelta_mat.estoque_atual_almoxarifado(numeric, numeric, timestamp),
  zelta_mat.custo_medio(numeric, timestamp, numeric),
  zelta_mat.estoque_na_data(bigint, bigint, timestamp),
  zelta_mat.custo_medio_na_data(bigint, timestamp, numeric),
  zelta_mat.pkg_conta_corrente_estoque__quantidade_convertida(numeric, numeric, text),
  zelta_mat.pkg_balanco__inserir_balanco_contagem(numeric),
  zelta_mat.pkg_balanco__finalizar_inventario_material(numeric),
  zelta_mat.pkg_balanco__desfazer_inventario_material(numeric),
  zelta_fis.pkg_inconsistencia_contabil__grava_inconsistencia(),
  zelta_fis.pkg_inconsistencia_contabil__zera_inconsistencia(),
  -- what runs inside them with the caller's rights
  zelta.chave_inteira(numeric),
  zelta.raise_application_error(integer, text),
  zelta.texto_principal_erro(text),
  zelta.linha_erro(text, text),
  zelta.formata_id_sessao(integer, timestamptz),
  zelta.id_sessao(),
  zelta.linha_da_sessao(text),
  zelta.empresas_permitidas(),
  zelta.empresa_permitida(numeric),
  zelta.permissao_usuario(text, text),
  zelta_mat.alteracao_do_administrador(),
  zelta_mat.verifica_balanco_alteravel(numeric),
  zelta_mat.recusa_alteracao_balanco_finalizado(numeric),
  zelta_mat.verifica_permissao_usuario(text),
  zelta_mat.almoxarifado_permitido(numeric),
  zelta_mat.balanco_bloqueado(numeric),
  zelta_mat.balanco_finalizado(zelta_mat.balanco),
  zelta_mat.fim_do_dia(timestamp),
  zelta_mat.fator_unidade(numeric, text),
  zelta_fis.descricao_inconsistencia_balanco(numeric, numeric, text),
  zelta_fis.verifica_contabilizacao_balanco(numeric),
  -- a check anyone may run: the station's totals that differ from their readings (none)
  zelta_mat.balanco_contagem_total_divergente()
  TO zelta_user;

-- orafce's packages that the module does not use and that ordinary users must not reach:
-- alerts (a security-definer function that writes a table by an unqualified name), pipes
-- (messages between sessions) and files of the server.
DO $$
DECLARE
  s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['dbms_alert', 'dbms_pipe', 'utl_file'] LOOP
    CONTINUE WHEN NOT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = s);
    EXECUTE format('REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA %I FROM PUBLIC', s);
    EXECUTE format('REVOKE USAGE ON SCHEMA %I FROM PUBLIC', s);
  END LOOP;
END
$$;
