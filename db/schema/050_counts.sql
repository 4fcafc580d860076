-- Stocktaking counts: the count, its items, the barcode readings, their sequences and views.
SET search_path = pg_catalog;

CREATE SEQUENCE IF NOT EXISTS zelta_mat.sq_balanco;
CREATE SEQUENCE IF NOT EXISTS zelta_mat.sq_numero_contagem;
CREATE SEQUENCE IF NOT EXISTS zelta_mat.sq_item_balanco;
CREATE SEQUENCE IF NOT EXISTS zelta_mat.sq_balanco_contagem_material;

-- A count of one warehouse at one date. situacao: 0 pending, 1 started, 2 finished.
-- data_finalizacao and usuario_finalizacao are set by pkg_balanco when it posts the count.
CREATE TABLE IF NOT EXISTS zelta_mat.balanco (
  sequencial_balanco       bigint       NOT NULL,
  numero_contagem          bigint       NOT NULL,
  data                     timestamp(0) NOT NULL,
  codigo_almoxarifado      bigint       NOT NULL,
  codigo_usuario           varchar(64),
  atualiza_estoque         numeric(1)   NOT NULL DEFAULT 1,
  situacao                 numeric(1)   NOT NULL DEFAULT 0,
  data_finalizacao         timestamp(0),
  usuario_finalizacao      varchar(64),
  data_exportacao_coletor  timestamp(0),
  CONSTRAINT pk_balanco PRIMARY KEY (sequencial_balanco),
  CONSTRAINT uk_balanco_numero_contagem UNIQUE (numero_contagem),
  CONSTRAINT fk_balanco_almoxarifado FOREIGN KEY (codigo_almoxarifado)
    REFERENCES zelta_mat.almoxarifado (codigo_almoxarifado)
);
CREATE INDEX IF NOT EXISTS balanco_almoxarifado_data ON zelta_mat.balanco (codigo_almoxarifado, data);
CREATE INDEX IF NOT EXISTS balanco_data_numero ON zelta_mat.balanco (data DESC, numero_contagem DESC);

-- One material of a count; quantities in the units beside them, quantidade the total in the
-- material's own unit. Several items of one material in a count are added up when
-- the count is finished (a material counted in two places).
CREATE TABLE IF NOT EXISTS zelta_mat.item_balanco (
  sequencial_item_balanco  bigint       NOT NULL,
  sequencial_balanco       bigint       NOT NULL,
  codigo_material          bigint       NOT NULL,
  quantidade_estoque       numeric      DEFAULT 0,
  quantidade_digitada      numeric      DEFAULT 0,
  codigo_unidade_medida    varchar(6),
  quantidade_digitada2     numeric      DEFAULT 0,
  codigo_unidade_medida2   varchar(6),
  quantidade_digitada3     numeric      DEFAULT 0,
  codigo_unidade_medida3   varchar(6),
  quantidade               numeric      DEFAULT 0,
  valor_unitario           numeric      DEFAULT 0,
  valor                    numeric      DEFAULT 0,
  origem                   varchar(1)   NOT NULL DEFAULT 'M',
  CONSTRAINT pk_item_balanco PRIMARY KEY (sequencial_item_balanco),
  CONSTRAINT fk_item_balanco_balanco FOREIGN KEY (sequencial_balanco)
    REFERENCES zelta_mat.balanco (sequencial_balanco),
  CONSTRAINT fk_item_balanco_material FOREIGN KEY (codigo_material)
    REFERENCES zelta_mat.material (codigo_material),
  CONSTRAINT fk_item_balanco_unidade1 FOREIGN KEY (codigo_unidade_medida)
    REFERENCES zelta_mat.unidade_medida (codigo_unidade_medida),
  CONSTRAINT fk_item_balanco_unidade2 FOREIGN KEY (codigo_unidade_medida2)
    REFERENCES zelta_mat.unidade_medida (codigo_unidade_medida),
  CONSTRAINT fk_item_balanco_unidade3 FOREIGN KEY (codigo_unidade_medida3)
    REFERENCES zelta_mat.unidade_medida (codigo_unidade_medida)
);
-- A count with items holds typed work: deleting it is refused ("Este inventário possui itens e
-- não pode ser excluído.", zelta.mensagem_restricao), the items have to be deleted first.
-- Databases made when the items went with their count get the refusing key here.
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_constraint
              WHERE conname = 'fk_item_balanco_balanco'
                AND conrelid = 'zelta_mat.item_balanco'::regclass
                AND confdeltype <> 'a') THEN
    ALTER TABLE zelta_mat.item_balanco
      DROP CONSTRAINT fk_item_balanco_balanco,
      ADD CONSTRAINT fk_item_balanco_balanco FOREIGN KEY (sequencial_balanco)
        REFERENCES zelta_mat.balanco (sequencial_balanco);
  END IF;
END
$$;
CREATE INDEX IF NOT EXISTS item_balanco_balanco_material ON zelta_mat.item_balanco (sequencial_balanco, codigo_material);
CREATE INDEX IF NOT EXISTS item_balanco_material ON zelta_mat.item_balanco (codigo_material);

-- One barcode label read at a counting station for a count.
CREATE TABLE IF NOT EXISTS zelta_mat.balanco_contagem_material (
  id_balanco_contagem_material  bigint        NOT NULL,
  id_balanco                    bigint        NOT NULL,
  codigo_material               bigint        NOT NULL,
  codigo_barras_lido            varchar(100),
  quantidade_contagem           numeric       NOT NULL DEFAULT 1,
  data_contagem                 timestamp(0),
  usuario_contagem              varchar(64),
  estacao_trabalho              varchar(64),
  CONSTRAINT pk_balanco_contagem_material PRIMARY KEY (id_balanco_contagem_material),
  CONSTRAINT fk_balanco_contagem_balanco FOREIGN KEY (id_balanco)
    REFERENCES zelta_mat.balanco (sequencial_balanco) ON DELETE CASCADE,
  CONSTRAINT fk_balanco_contagem_material FOREIGN KEY (codigo_material)
    REFERENCES zelta_mat.material (codigo_material)
);
-- The counting station sums a count's readings per material on every reading, of one
-- workstation or of all: both indexes hold every column that sum reads, in material order,
-- so the sum is taken from the index alone, already sorted for the grouping.
DROP INDEX IF EXISTS zelta_mat.balanco_contagem_material_balanco;
CREATE INDEX IF NOT EXISTS balanco_contagem_material_material
  ON zelta_mat.balanco_contagem_material (id_balanco, codigo_material) INCLUDE (quantidade_contagem, estacao_trabalho);
CREATE INDEX IF NOT EXISTS balanco_contagem_material_estacao
  ON zelta_mat.balanco_contagem_material (id_balanco, estacao_trabalho, codigo_material) INCLUDE (quantidade_contagem);
CREATE INDEX IF NOT EXISTS balanco_contagem_material_ultima
  ON zelta_mat.balanco_contagem_material (id_balanco, id_balanco_contagem_material DESC);

-- The count views read with the rights of whoever queries them, so the tables' row
-- security (the company boundary, below) holds through them too.
CREATE OR REPLACE VIEW zelta_mat.v_balanco WITH (security_invoker) AS
  SELECT b.sequencial_balanco,
         b.numero_contagem,
         b.data,
         b.codigo_almoxarifado,
         a.nome AS nome_almoxarifado,
         b.codigo_usuario,
         coalesce(u.nome, b.codigo_usuario) AS nome_usuario,
         b.atualiza_estoque,
         b.situacao,
         CASE b.situacao
           WHEN 0 THEN 'Pendente'
           WHEN 1 THEN 'Iniciado'
           WHEN 2 THEN 'Finalizado'
         END::varchar(20) AS descricao_situacao
    FROM zelta_mat.balanco b
    LEFT JOIN zelta_mat.almoxarifado a ON a.codigo_almoxarifado = b.codigo_almoxarifado
    LEFT JOIN zelta.usuario u ON upper(u.codigo_usuario) = upper(b.codigo_usuario);

CREATE OR REPLACE VIEW zelta_mat.v_item_balanco WITH (security_invoker) AS
  SELECT i.sequencial_item_balanco,
         i.sequencial_balanco,
         i.codigo_material,
         m.nome AS nome_material,
         m.codigo_unidade_medida AS unidade_medida_material,
         i.quantidade_estoque,
         i.quantidade_digitada,
         i.codigo_unidade_medida,
         u1.descricao AS descricao_unidade_medida,
         i.quantidade_digitada2,
         i.codigo_unidade_medida2,
         u2.descricao AS descricao_unidade_medida2,
         i.quantidade_digitada3,
         i.codigo_unidade_medida3,
         u3.descricao AS descricao_unidade_medida3,
         i.quantidade,
         i.valor_unitario,
         i.valor,
         i.origem
    FROM zelta_mat.item_balanco i
    LEFT JOIN zelta_mat.material m ON m.codigo_material = i.codigo_material
    LEFT JOIN zelta_mat.unidade_medida u1 ON u1.codigo_unidade_medida = i.codigo_unidade_medida
    LEFT JOIN zelta_mat.unidade_medida u2 ON u2.codigo_unidade_medida = i.codigo_unidade_medida2
    LEFT JOIN zelta_mat.unidade_medida u3 ON u3.codigo_unidade_medida = i.codigo_unidade_medida3;

-- A finished count has posted stock movements: it can only be deleted after the finish
-- has been undone. A count with items is refused by fk_item_balanco_balanco; the barcode
-- readings of a deleted count go with it.
CREATE OR REPLACE FUNCTION zelta_mat.balanco_antes_exclusao()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF OLD.situacao = 2 OR OLD.data_finalizacao IS NOT NULL THEN
    PERFORM zelta.raise_application_error(20020, format(
      'O inventário nº %s está finalizado e não pode ser excluído. Desfaça a finalização antes.',
      OLD.numero_contagem));
  END IF;
  RETURN OLD;
END
$$;

CREATE OR REPLACE TRIGGER balanco_antes_exclusao
  BEFORE DELETE ON zelta_mat.balanco
  FOR EACH ROW EXECUTE FUNCTION zelta_mat.balanco_antes_exclusao();

-- No NaN, no infinite quantities or values, no dates outside Oracle's (010_schemas.sql).
SELECT zelta.adiciona_restricao('zelta_mat.balanco', 'ck_balanco_data', zelta.condicao_data_oracle('data'));
SELECT zelta.adiciona_restricao('zelta_mat.item_balanco', 'ck_item_balanco_numeros',
         zelta.condicao_numeros_finitos('quantidade_estoque', 'quantidade_digitada', 'quantidade_digitada2',
                                        'quantidade_digitada3', 'quantidade', 'valor_unitario', 'valor'));
SELECT zelta.adiciona_restricao('zelta_mat.balanco_contagem_material', 'ck_balanco_contagem_quantidade',
         zelta.condicao_numeros_finitos('quantidade_contagem'));
SELECT zelta.adiciona_restricao('zelta_mat.balanco_contagem_material', 'ck_balanco_contagem_data',
         zelta.condicao_data_oracle('data_contagem'));

-- A finished count, its items and its readings stay as the finish left them: its stock
-- movements were posted from them. Only the count package changes them (it runs with the
-- rights of the module's owner, zelta_owner) and the cluster's administrator (a superuser);
-- everybody else gets an error of ours. A change that waited for a finish to commit sees the
-- finished count and is refused.
-- Asked by every row written: an expression, no query. is_superuser follows SET ROLE and
-- cannot be set by a user.
CREATE OR REPLACE FUNCTION zelta_mat.alteracao_do_administrador()
RETURNS boolean
LANGUAGE sql
STABLE
AS $$
  SELECT current_user = 'zelta_owner' OR current_setting('is_superuser') = 'on'
$$;

CREATE OR REPLACE FUNCTION zelta_mat.balanco_antes_gravacao()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF zelta_mat.alteracao_do_administrador() THEN
    RETURN NEW;
  END IF;
  -- Saving a finished count again as it stands (the screen does so after the finish) is no change.
  IF TG_OP = 'UPDATE' AND (OLD.situacao = 2 OR OLD.data_finalizacao IS NOT NULL) THEN
    IF to_jsonb(NEW) - 'data_exportacao_coletor' <> to_jsonb(OLD) - 'data_exportacao_coletor' THEN
      PERFORM zelta.raise_application_error(20021, format(
        'O inventário nº %s está finalizado e não pode ser alterado. Desfaça a finalização antes.',
        OLD.numero_contagem));
    END IF;
  ELSIF NEW.situacao = 2 OR NEW.data_finalizacao IS NOT NULL OR NEW.usuario_finalizacao IS NOT NULL THEN
    PERFORM zelta.raise_application_error(20023, format(
      'O inventário nº %s só pode ser finalizado pela finalização, que lança os seus movimentos de estoque.',
      NEW.numero_contagem));
  END IF;
  RETURN NEW;
END
$$;

CREATE OR REPLACE TRIGGER balanco_antes_gravacao
  BEFORE INSERT OR UPDATE ON zelta_mat.balanco
  FOR EACH ROW EXECUTE FUNCTION zelta_mat.balanco_antes_gravacao();

-- The refusal of a change to the items or readings of a finished count.
CREATE OR REPLACE FUNCTION zelta_mat.recusa_alteracao_balanco_finalizado(p_numero_contagem numeric)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  PERFORM zelta.raise_application_error(20022, format(
    'O inventário nº %s está finalizado: seus itens e leituras não podem ser alterados. Desfaça a finalização antes.',
    p_numero_contagem));
END
$$;

-- For a row that joins a count (a new item or reading, or one moved to another count): the
-- count's row is locked against a finish for the rest of the transaction, so a finish waits
-- for the change to commit, and a change waits for a finish and then reads the count as the
-- finish left it. A count that is not there (deleted with its items in this transaction)
-- refuses nothing.
CREATE OR REPLACE FUNCTION zelta_mat.verifica_balanco_alteravel(p_sequencial_balanco numeric)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  b record;
BEGIN
  SELECT x.situacao, x.data_finalizacao, x.numero_contagem INTO b
    FROM zelta_mat.balanco x WHERE x.sequencial_balanco = zelta.chave_inteira(p_sequencial_balanco) FOR KEY SHARE;
  IF b.situacao = 2 OR b.data_finalizacao IS NOT NULL THEN
    PERFORM zelta_mat.recusa_alteracao_balanco_finalizado(b.numero_contagem);
  END IF;
END
$$;

-- Checked for every item written, in one function: each call of another costs as much as
-- the check itself. For an item that is changed or deleted the count is read without a
-- lock: the finish and its undo write every item of their count, so the item's own row
-- (locked by now: the trigger fires once it is) makes the change wait for them, and the
-- count is read as they left it; a finish that comes later waits for the change. No write
-- to the count's row for each item.
CREATE OR REPLACE FUNCTION zelta_mat.item_balanco_antes_gravacao()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  b record;
BEGIN
  IF current_user = 'zelta_owner' OR current_setting('is_superuser') = 'on' THEN
    RETURN coalesce(NEW, OLD);
  END IF;
  IF TG_OP <> 'INSERT' THEN
    SELECT x.situacao, x.data_finalizacao, x.numero_contagem INTO b
      FROM zelta_mat.balanco x WHERE x.sequencial_balanco = OLD.sequencial_balanco;
    IF b.situacao = 2 OR b.data_finalizacao IS NOT NULL THEN
      PERFORM zelta_mat.recusa_alteracao_balanco_finalizado(b.numero_contagem);
    END IF;
  END IF;
  IF TG_OP <> 'DELETE' AND (TG_OP = 'INSERT' OR NEW.sequencial_balanco IS DISTINCT FROM OLD.sequencial_balanco) THEN
    PERFORM zelta_mat.verifica_balanco_alteravel(NEW.sequencial_balanco);
  END IF;
  RETURN coalesce(NEW, OLD);
END
$$;

-- Readings are not written by the finish: each change of one locks its count.
CREATE OR REPLACE FUNCTION zelta_mat.balanco_contagem_antes_gravacao()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF current_user = 'zelta_owner' OR current_setting('is_superuser') = 'on' THEN
    RETURN coalesce(NEW, OLD);
  END IF;
  IF TG_OP <> 'INSERT' THEN
    PERFORM zelta_mat.verifica_balanco_alteravel(OLD.id_balanco);
  END IF;
  IF TG_OP <> 'DELETE' AND (TG_OP = 'INSERT' OR NEW.id_balanco IS DISTINCT FROM OLD.id_balanco) THEN
    PERFORM zelta_mat.verifica_balanco_alteravel(NEW.id_balanco);
  END IF;
  RETURN coalesce(NEW, OLD);
END
$$;

CREATE OR REPLACE TRIGGER item_balanco_antes_gravacao
  BEFORE INSERT OR UPDATE OR DELETE ON zelta_mat.item_balanco
  FOR EACH ROW EXECUTE FUNCTION zelta_mat.item_balanco_antes_gravacao();

CREATE OR REPLACE TRIGGER balanco_contagem_antes_gravacao
  BEFORE INSERT OR UPDATE OR DELETE ON zelta_mat.balanco_contagem_material
  FOR EACH ROW EXECUTE FUNCTION zelta_mat.balanco_contagem_antes_gravacao();

-- What the screens read from zelta.usuario holds in the database too: a user flagged as not
-- allowed to insert, change or delete counts, items or readings (1 in no_insert, no_update,
-- no_delete) is refused the statement. The count package's own writes (as the tables' owner)
-- are not the user's: folding readings, finishing and undoing check their own rights.
CREATE OR REPLACE FUNCTION zelta_mat.verifica_permissao_usuario(p_operacao text)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF zelta.permissao_usuario(session_user, p_operacao) = 1 THEN
    PERFORM zelta.raise_application_error(20030, format('O usuário %s não tem permissão para %s.', session_user,
      CASE p_operacao
        WHEN 'INSERT' THEN 'incluir registros de inventário'
        WHEN 'UPDATE' THEN 'alterar registros de inventário'
        ELSE 'excluir registros de inventário'
      END));
  END IF;
END
$$;

-- The statement trigger reads the flag itself (one query) and calls the refusal only when
-- it refuses: it runs for every statement that writes counts, items or readings.
CREATE OR REPLACE FUNCTION zelta_mat.permissao_antes_gravacao()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF NOT zelta_mat.alteracao_do_administrador()
     AND EXISTS (SELECT 1 FROM zelta.usuario u
                  WHERE u.codigo_usuario = session_user
                    AND CASE TG_OP WHEN 'INSERT' THEN u.no_insert WHEN 'UPDATE' THEN u.no_update ELSE u.no_delete END = 1) THEN
    PERFORM zelta_mat.verifica_permissao_usuario(TG_OP);
  END IF;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER balanco_permissao
  BEFORE INSERT OR UPDATE OR DELETE ON zelta_mat.balanco
  FOR EACH STATEMENT EXECUTE FUNCTION zelta_mat.permissao_antes_gravacao();
CREATE OR REPLACE TRIGGER item_balanco_permissao
  BEFORE INSERT OR UPDATE OR DELETE ON zelta_mat.item_balanco
  FOR EACH STATEMENT EXECUTE FUNCTION zelta_mat.permissao_antes_gravacao();
CREATE OR REPLACE TRIGGER balanco_contagem_permissao
  BEFORE INSERT OR UPDATE OR DELETE ON zelta_mat.balanco_contagem_material
  FOR EACH STATEMENT EXECUTE FUNCTION zelta_mat.permissao_antes_gravacao();

-- Company boundary: counts of warehouses of companies the user may not work on, their items
-- and readings are neither read nor written (row security; the tables' owner, and so the
-- count package, is not bound by it).
CREATE OR REPLACE FUNCTION zelta_mat.almoxarifado_permitido(p_codigo_almoxarifado numeric)
RETURNS boolean
LANGUAGE sql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT zelta.empresas_permitidas() IS NULL
      OR EXISTS (SELECT 1 FROM zelta_mat.almoxarifado a
                  WHERE a.codigo_almoxarifado = zelta.chave_inteira(p_codigo_almoxarifado)
                    AND a.codigo_empresa = ANY (zelta.empresas_permitidas()))
$$;

-- The warehouses of the companies the session's user may not work on (none for a user who
-- may work on every company): row security leaves out the counts and stock movements of
-- these warehouses. A view of one row, which each policy reads once per statement (an init
-- plan) and then only compares each row's warehouse with.
CREATE OR REPLACE VIEW zelta_mat.v_almoxarifados_ocultos AS
  SELECT ARRAY(SELECT a.codigo_almoxarifado
                 FROM zelta_mat.almoxarifado a, zelta.v_empresas_sessao s
                WHERE s.empresas IS NOT NULL
                  AND NOT (a.codigo_empresa = ANY (s.empresas))
                ORDER BY a.codigo_almoxarifado) AS almoxarifados;

COMMENT ON VIEW zelta_mat.v_almoxarifados_ocultos IS
  'The warehouses of the companies the session''s user may not work on (almoxarifados), empty for a user who may work on all.';

-- Row security evaluates a query's own conditions after the policy unless they are
-- leak-proof, and only then may they use an index: the keys are integers for that
-- (015_integer_keys.sql), so that a count's items are read through the index of their count.
ALTER TABLE zelta_mat.balanco ENABLE ROW LEVEL SECURITY;
ALTER TABLE zelta_mat.item_balanco ENABLE ROW LEVEL SECURITY;
ALTER TABLE zelta_mat.balanco_contagem_material ENABLE ROW LEVEL SECURITY;

-- A count is hidden when its warehouse is one of the hidden warehouses, read once per
-- statement (an init plan): one comparison per count, whatever the number of counts. A
-- warehouse that does not exist is hidden from nobody: the foreign key refuses it with its
-- message.
DROP POLICY IF EXISTS balanco_empresa ON zelta_mat.balanco;
CREATE POLICY balanco_empresa ON zelta_mat.balanco
  USING (codigo_almoxarifado <> ALL ((SELECT o.almoxarifados FROM zelta_mat.v_almoxarifados_ocultos o)::bigint[]));
-- Items and readings go with their count: visible when the count is (its own policy
-- applies). Each row probes its count through the count's key, so a statement costs what
-- it touches, not what the database holds. OFFSET 0 keeps the probe a probe: without it
-- the planner may check the rows against a hash of every count the user can see, which it
-- prefers when it expects many rows (also before a LIMIT that stops at the first), and
-- which costs as much as the counts of the database.
DROP POLICY IF EXISTS item_balanco_empresa ON zelta_mat.item_balanco;
CREATE POLICY item_balanco_empresa ON zelta_mat.item_balanco
  USING ((SELECT s.empresas FROM zelta.v_empresas_sessao s) IS NULL
         OR EXISTS (SELECT 1 FROM zelta_mat.balanco b WHERE b.sequencial_balanco = item_balanco.sequencial_balanco OFFSET 0));
DROP POLICY IF EXISTS balanco_contagem_empresa ON zelta_mat.balanco_contagem_material;
CREATE POLICY balanco_contagem_empresa ON zelta_mat.balanco_contagem_material
  USING ((SELECT s.empresas FROM zelta.v_empresas_sessao s) IS NULL
         OR EXISTS (SELECT 1 FROM zelta_mat.balanco b WHERE b.sequencial_balanco = balanco_contagem_material.id_balanco OFFSET 0));

-- Under row security PostgreSQL leaves the key out of a unique violation, and the user would
-- read "Já existe um inventário com este número de contagem." without the number. A count
-- number taken already by a count the user can see is reported here as the unique
-- constraint reports it, with its key (only the number the user typed; the constraint stays
-- the guard against races). It runs with the user's rights: a number taken by a count of
-- another company is left to the constraint, which names no key.
CREATE OR REPLACE FUNCTION zelta_mat.balanco_numero_contagem_unico()
RETURNS trigger
LANGUAGE plpgsql
SECURITY INVOKER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM zelta_mat.balanco b
              WHERE b.numero_contagem = NEW.numero_contagem
                AND b.sequencial_balanco IS DISTINCT FROM NEW.sequencial_balanco) THEN
    RAISE unique_violation USING
      MESSAGE = 'duplicate key value violates unique constraint "uk_balanco_numero_contagem"',
      DETAIL = format('Key (numero_contagem)=(%s) already exists.', NEW.numero_contagem),
      CONSTRAINT = 'uk_balanco_numero_contagem',
      SCHEMA = 'zelta_mat',
      TABLE = 'balanco';
  END IF;
  RETURN NEW;
END;
$$;
CREATE OR REPLACE TRIGGER balanco_numero_contagem_unico
  BEFORE INSERT OR UPDATE OF numero_contagem ON zelta_mat.balanco
  FOR EACH ROW EXECUTE FUNCTION zelta_mat.balanco_numero_contagem_unico();
