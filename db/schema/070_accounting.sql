-- Online accounting: what it refuses, and the inconsistencies it records for the session
-- that was refused.
SET search_path = pg_catalog;

-- Accounting inconsistencies found for a session. As in Oracle, where this is a session
-- temporary table, each session sees, reads and deletes its own rows only (view below).
CREATE TABLE IF NOT EXISTS zelta_fis.inconsistencia_contabilizacao_base (
  sessao          text           NOT NULL DEFAULT zelta.id_sessao(),
  codigo_empresa  numeric(4),
  data            timestamp(0),
  chave           numeric(12),
  especie         varchar(60),
  documento       varchar(60),
  descricao_erro  varchar(4000)
);
CREATE INDEX IF NOT EXISTS inconsistencia_contabilizacao_base_sessao
  ON zelta_fis.inconsistencia_contabilizacao_base (sessao);

-- A security barrier, as zelta.zelta_session (020_session.sql).
CREATE OR REPLACE VIEW zelta_fis.inconsistencia_contabilizacao WITH (security_barrier) AS
  SELECT i.codigo_empresa, i.data, i.chave, i.especie, i.documento, i.descricao_erro
    FROM zelta_fis.inconsistencia_contabilizacao_base i
   WHERE zelta.linha_da_sessao(i.sessao);

COMMENT ON VIEW zelta_fis.inconsistencia_contabilizacao IS
  'Accounting inconsistencies of the current database session; other sessions'' rows stay invisible.';

CREATE OR REPLACE TRIGGER inconsistencia_contabilizacao_base_limpeza
  AFTER INSERT ON zelta_fis.inconsistencia_contabilizacao_base
  FOR EACH STATEMENT EXECUTE FUNCTION zelta.limpa_sessoes_encerradas();

-- The counts that the online accounting refuses to post: counts that update the stock
-- whose warehouse has no ledger account. Read with the caller's rights, so the counts'
-- company boundary holds through it.
CREATE OR REPLACE VIEW zelta_fis.v_balanco_sem_conta_contabil WITH (security_invoker) AS
  SELECT b.sequencial_balanco,
         b.numero_contagem,
         b.data,
         b.situacao,
         a.codigo_empresa,
         a.codigo_almoxarifado,
         a.nome AS nome_almoxarifado
    FROM zelta_mat.balanco b
    JOIN zelta_mat.almoxarifado a ON a.codigo_almoxarifado = b.codigo_almoxarifado
   WHERE b.atualiza_estoque = 1
     AND a.conta_contabil IS NULL;

CREATE OR REPLACE FUNCTION zelta_fis.descricao_inconsistencia_balanco(
  p_numero_contagem numeric, p_codigo_almoxarifado numeric, p_nome_almoxarifado text)
RETURNS text
LANGUAGE sql
IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT format('Inventário nº %s: o almoxarifado %s - %s não tem conta contábil; '
                'os movimentos de estoque do inventário não podem ser contabilizados.',
                p_numero_contagem, p_codigo_almoxarifado, p_nome_almoxarifado)
$$;

-- Refuses, in the online accounting's name, to post the movements of a count whose
-- warehouse has no ledger account.
CREATE OR REPLACE FUNCTION zelta_fis.verifica_contabilizacao_balanco(p_sequencial_balanco numeric)
RETURNS void
LANGUAGE plpgsql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v zelta_fis.v_balanco_sem_conta_contabil%ROWTYPE;
BEGIN
  SELECT * INTO v FROM zelta_fis.v_balanco_sem_conta_contabil WHERE sequencial_balanco = zelta.chave_inteira(p_sequencial_balanco);
  IF FOUND THEN
    PERFORM zelta.raise_application_error(20900, 'CTB_ONLINE - Contabilização on-line recusada. '
      || zelta_fis.descricao_inconsistencia_balanco(v.numero_contagem, v.codigo_almoxarifado, v.nome_almoxarifado));
  END IF;
END
$$;

-- zelta_fis.pkg_inconsistencia_contabil.grava_inconsistencia: records the inconsistencies
-- of the session's company. A refusal rolls back the work that caused it, so they are
-- found again from the data: the counts not yet finished that the accounting would refuse.
CREATE OR REPLACE FUNCTION zelta_fis.pkg_inconsistencia_contabil__grava_inconsistencia()
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  DELETE FROM zelta_fis.inconsistencia_contabilizacao;
  INSERT INTO zelta_fis.inconsistencia_contabilizacao
         (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT v.codigo_empresa,
         v.data,
         v.sequencial_balanco,
         'BALANÇO DE MATERIAIS',
         'Contagem ' || v.numero_contagem,
         zelta_fis.descricao_inconsistencia_balanco(v.numero_contagem, v.codigo_almoxarifado, v.nome_almoxarifado)
    FROM zelta_fis.v_balanco_sem_conta_contabil v
   WHERE v.situacao IN (0, 1)
     AND v.codigo_empresa = zelta.pkg_zelta__get_empresa()
   ORDER BY v.data, v.numero_contagem;
END
$$;

-- zelta_fis.pkg_inconsistencia_contabil.zera_inconsistencia: forgets the session's
-- inconsistencies.
CREATE OR REPLACE FUNCTION zelta_fis.pkg_inconsistencia_contabil__zera_inconsistencia()
RETURNS void
LANGUAGE sql
SET search_path = pg_catalog, pg_temp
AS $$
  DELETE FROM zelta_fis.inconsistencia_contabilizacao
$$;
