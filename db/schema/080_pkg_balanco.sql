-- zelta_mat.pkg_balanco: folding barcode readings into a count's items, finishing a count
-- (posting its stock movements) and undoing a finish. Everything runs inside the caller's
-- transaction; a refusal raises an error of ours with a readable text. Finishing and
-- undoing run with the rights of the module's owner, as an Oracle package does (users may
-- not write stock movements themselves), and check the caller's rights and companies
-- before they touch anything; folding readings writes only items, with the caller's rights.
SET search_path = pg_catalog;

-- The count, locked for the rest of the caller's transaction so that two workstations
-- never post or fold the same count at once. Null when there is no such count.
CREATE OR REPLACE FUNCTION zelta_mat.balanco_bloqueado(p_sequencial_balanco numeric)
RETURNS zelta_mat.balanco
LANGUAGE sql
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT b.* FROM zelta_mat.balanco b WHERE b.sequencial_balanco = zelta.chave_inteira(p_sequencial_balanco) FOR UPDATE
$$;

CREATE OR REPLACE FUNCTION zelta_mat.balanco_finalizado(b zelta_mat.balanco)
RETURNS boolean
LANGUAGE sql
IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT b.situacao = 2 OR b.data_finalizacao IS NOT NULL
$$;

-- Number of the latest finished count of the same warehouse that comes after the given
-- one (later date, or same date and greater key); null when there is none.
CREATE OR REPLACE FUNCTION zelta_mat.balanco_posterior_finalizado(b zelta_mat.balanco)
RETURNS numeric
LANGUAGE sql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT max(x.numero_contagem)
    FROM zelta_mat.balanco x
   WHERE x.codigo_almoxarifado = b.codigo_almoxarifado
     AND x.sequencial_balanco <> b.sequencial_balanco
     AND x.situacao = 2
     AND (date_trunc('day', x.data) > date_trunc('day', b.data)
          OR (date_trunc('day', x.data) = date_trunc('day', b.data)
              AND x.sequencial_balanco > b.sequencial_balanco))
$$;

-- Whether the caller may work on the count (it exists and its warehouse is of one of the
-- caller's companies), read without locking it.
CREATE OR REPLACE FUNCTION zelta_mat.balanco_permitido(p_sequencial_balanco numeric)
RETURNS boolean
LANGUAGE sql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT EXISTS (SELECT 1 FROM zelta_mat.balanco b
                  WHERE b.sequencial_balanco = zelta.chave_inteira(p_sequencial_balanco)
                    AND zelta_mat.almoxarifado_permitido(b.codigo_almoxarifado))
$$;

CREATE OR REPLACE FUNCTION zelta_mat.recusa_balanco_inexistente(p_sequencial_balanco numeric)
RETURNS void
LANGUAGE sql
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT zelta.raise_application_error(20001, CASE
    WHEN p_sequencial_balanco IS NULL THEN
      'Inventário não informado: a chave do inventário está vazia. Grave o inventário antes.'
    ELSE format('Inventário não encontrado (chave %s). Ele pode ter sido excluído por outro usuário.',
                p_sequencial_balanco)
  END)
$$;

-- Finishes and undos of counts of one warehouse take turns: each one's order test (a later
-- finished count) and stock must see what the one before it committed, whatever the
-- timing. Each writes the warehouse's row of zelta_mat.almoxarifado_vez, which makes the next
-- finish or undo of the warehouse wait for this transaction; under repeatable read or
-- serializable isolation the one that waited fails instead of working on a stale picture.
-- Counts of other warehouses, items and readings are not held up.
CREATE TABLE IF NOT EXISTS zelta_mat.almoxarifado_vez (
  codigo_almoxarifado  bigint      NOT NULL,
  vezes                bigint      NOT NULL DEFAULT 1,
  CONSTRAINT pk_almoxarifado_vez PRIMARY KEY (codigo_almoxarifado),
  CONSTRAINT fk_almoxarifado_vez_almoxarifado FOREIGN KEY (codigo_almoxarifado)
    REFERENCES zelta_mat.almoxarifado (codigo_almoxarifado) ON DELETE CASCADE
);

CREATE OR REPLACE FUNCTION zelta_mat.aguarda_vez_almoxarifado(p_codigo_almoxarifado numeric)
RETURNS void
LANGUAGE sql
SET search_path = pg_catalog, pg_temp
AS $$
  INSERT INTO zelta_mat.almoxarifado_vez AS v (codigo_almoxarifado) VALUES (p_codigo_almoxarifado)
  ON CONFLICT (codigo_almoxarifado) DO UPDATE SET vezes = v.vezes + 1
$$;

-- zelta_mat.pkg_balanco.inserir_balanco_contagem: the count's barcode readings become its
-- items of origin "C", one per material read: the total read, in the material's own unit,
-- with the stock at the count's date and the average cost as unit value (a unit value
-- already given is kept). Calling it again brings the items up to date with the readings,
-- never adding them twice. Typed items of the same materials stay as they are. A finished
-- or missing count is left alone, and so is a count the caller cannot see (row security:
-- it is neither locked nor read). It runs with the caller's rights: a user who may not
-- change counts is refused before anything is locked, and the items' own checks apply.
CREATE OR REPLACE FUNCTION zelta_mat.pkg_balanco__inserir_balanco_contagem(p_sequencial_balanco numeric)
RETURNS void
LANGUAGE plpgsql
SECURITY INVOKER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  b zelta_mat.balanco;
  v_empresa numeric;
BEGIN
  IF NOT zelta_mat.alteracao_do_administrador() THEN
    PERFORM zelta_mat.verifica_permissao_usuario('UPDATE');
  END IF;
  b := zelta_mat.balanco_bloqueado(p_sequencial_balanco);
  IF b.sequencial_balanco IS NULL OR zelta_mat.balanco_finalizado(b)
     OR NOT zelta_mat.almoxarifado_permitido(b.codigo_almoxarifado) THEN
    RETURN;
  END IF;
  SELECT a.codigo_empresa INTO v_empresa
    FROM zelta_mat.almoxarifado a WHERE a.codigo_almoxarifado = b.codigo_almoxarifado;

  WITH leituras AS (
         -- The readings' totals per workstation (052_station_totals.sql) add up to the same
         -- sums as the readings, from one row per material and workstation instead of each reading.
         SELECT c.codigo_material,
                sum(c.quantidade_contagem) AS total,
                m.codigo_unidade_medida,
                (SELECT e.estoque FROM zelta_mat.estoque_na_data(c.codigo_material, b.codigo_almoxarifado, b.data) e) AS estoque
           FROM zelta_mat.balanco_contagem_total c
           JOIN zelta_mat.material m ON m.codigo_material = c.codigo_material
          WHERE c.id_balanco = b.sequencial_balanco
          GROUP BY c.codigo_material, m.codigo_unidade_medida),
       atualizados AS (
         UPDATE zelta_mat.item_balanco i
            SET quantidade_digitada    = l.total,
                codigo_unidade_medida  = l.codigo_unidade_medida,
                quantidade_digitada2   = 0,
                codigo_unidade_medida2 = NULL,
                quantidade_digitada3   = 0,
                codigo_unidade_medida3 = NULL,
                quantidade             = l.total,
                quantidade_estoque     = l.estoque,
                valor_unitario         = CASE WHEN coalesce(i.valor_unitario, 0) > 0 THEN i.valor_unitario
                                              ELSE (SELECT m.custo_medio FROM zelta_mat.custo_medio_na_data(l.codigo_material, b.data, v_empresa) m) END
           FROM leituras l
          WHERE i.sequencial_balanco = b.sequencial_balanco
            AND i.codigo_material = l.codigo_material
            AND i.origem = 'C'
         RETURNING i.codigo_material)
  INSERT INTO zelta_mat.item_balanco
         (sequencial_item_balanco, sequencial_balanco, codigo_material,
          quantidade_digitada, codigo_unidade_medida,
          quantidade_digitada2, quantidade_digitada3,
          quantidade, quantidade_estoque, valor_unitario, valor, origem)
  SELECT nextval('zelta_mat.sq_item_balanco'), b.sequencial_balanco, l.codigo_material,
         l.total, l.codigo_unidade_medida,
         0, 0,
         l.total, l.estoque, (SELECT m.custo_medio FROM zelta_mat.custo_medio_na_data(l.codigo_material, b.data, v_empresa) m), 0, 'C'
    FROM leituras l
   WHERE l.codigo_material NOT IN (SELECT a.codigo_material FROM atualizados a)
   ORDER BY l.codigo_material;
END
$$;

-- zelta_mat.pkg_balanco.finalizar_inventario_material: finishes the count. Readings not
-- yet folded are folded first. Each item's stock is taken again at the count's date and
-- its value becomes quantity times unit value. When the count updates the stock
-- (atualiza_estoque = 1), every material whose counted total (all its items) differs from
-- its stock gets one movement "B" dated on the count's date for the difference, valued at
-- the items' unit value (the average cost when they have none). The count becomes finished.
-- Refused: a missing or finished count, a later finished count of the same warehouse, and
-- (online accounting) a warehouse without ledger account when the stock is to be updated.
CREATE OR REPLACE FUNCTION zelta_mat.pkg_balanco__finalizar_inventario_material(p_sequencial_balanco numeric)
RETURNS void
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  b zelta_mat.balanco;
  v_posterior numeric;
  v_empresa numeric;
BEGIN
  PERFORM zelta_mat.verifica_permissao_usuario('UPDATE');
  -- A count of another company is missing to the caller: refused before it is locked, and
  -- checked again once locked (its warehouse may have changed meanwhile).
  IF NOT zelta_mat.balanco_permitido(p_sequencial_balanco) THEN
    PERFORM zelta_mat.recusa_balanco_inexistente(p_sequencial_balanco);
  END IF;
  b := zelta_mat.balanco_bloqueado(p_sequencial_balanco);
  IF b.sequencial_balanco IS NULL OR NOT zelta_mat.almoxarifado_permitido(b.codigo_almoxarifado) THEN
    PERFORM zelta_mat.recusa_balanco_inexistente(p_sequencial_balanco);
  END IF;
  PERFORM zelta_mat.aguarda_vez_almoxarifado(b.codigo_almoxarifado);
  IF zelta_mat.balanco_finalizado(b) THEN
    PERFORM zelta.raise_application_error(20002, format('O inventário nº %s já está finalizado.', b.numero_contagem));
  END IF;
  v_posterior := zelta_mat.balanco_posterior_finalizado(b);
  IF v_posterior IS NOT NULL THEN
    PERFORM zelta.raise_application_error(20004, format(
      'Não é possível finalizar o inventário nº %s: o inventário nº %s, posterior a ele e do mesmo almoxarifado, está finalizado.',
      b.numero_contagem, v_posterior));
  END IF;
  IF b.atualiza_estoque = 1 THEN
    PERFORM zelta_fis.verifica_contabilizacao_balanco(b.sequencial_balanco);
  END IF;

  PERFORM zelta_mat.pkg_balanco__inserir_balanco_contagem(b.sequencial_balanco);
  SELECT a.codigo_empresa INTO v_empresa
    FROM zelta_mat.almoxarifado a WHERE a.codigo_almoxarifado = b.codigo_almoxarifado;

  -- Each item reads its own stock (one probe of the movements' index, the stock's table
  -- function taken into the statement): a plan of one index scan over the count's items,
  -- which stays linear however stale the statistics are (the items are often written just
  -- before the finish, when the planner still expects a handful of them).
  -- Writing every item also holds off changes of items until the finish commits (the
  -- items' trigger reads the count without locking it, 050_counts.sql).
  UPDATE zelta_mat.item_balanco i
     SET quantidade_estoque = (SELECT e.estoque FROM zelta_mat.estoque_na_data(i.codigo_material, b.codigo_almoxarifado, b.data) e),
         valor = round(coalesce(i.quantidade, 0) * coalesce(i.valor_unitario, 0), 2)
   WHERE i.sequencial_balanco = b.sequencial_balanco;

  IF b.atualiza_estoque = 1 THEN
    INSERT INTO zelta_mat.movimento_estoque
           (codigo_almoxarifado, codigo_material, data_movimento, tipo_movimento,
            quantidade, valor_unitario, documento, historico, sequencial_balanco)
    SELECT b.codigo_almoxarifado, t.codigo_material, date_trunc('day', b.data), 'B',
           t.contado - t.estoque,
           trim_scale(coalesce(nullif(t.valor_unitario, 0),
                               (SELECT m.custo_medio FROM zelta_mat.custo_medio_na_data(t.codigo_material, b.data, v_empresa) m))),
           'BAL ' || b.numero_contagem,
           format('Ajuste do inventário nº %s', b.numero_contagem),
           b.sequencial_balanco
      FROM (SELECT i.codigo_material,
                   sum(coalesce(i.quantidade, 0)) AS contado,
                   max(i.quantidade_estoque) AS estoque,
                   coalesce(round(sum(coalesce(i.quantidade, 0) * coalesce(i.valor_unitario, 0))
                                  / nullif(sum(coalesce(i.quantidade, 0)), 0), 6),
                            max(i.valor_unitario)) AS valor_unitario
              FROM zelta_mat.item_balanco i
             WHERE i.sequencial_balanco = b.sequencial_balanco
             GROUP BY i.codigo_material) t
     WHERE round(t.contado - t.estoque, 6) <> 0
     ORDER BY t.codigo_material;
  END IF;

  UPDATE zelta_mat.balanco
     SET situacao = 2,
         data_finalizacao = localtimestamp(0),
         usuario_finalizacao = session_user
   WHERE sequencial_balanco = b.sequencial_balanco;
END
$$;

-- zelta_mat.pkg_balanco.desfazer_inventario_material: removes exactly the movements that
-- finishing the count posted, so the stock returns to what it was; the items' values go
-- back to 0 and the count is started again. Refused: a missing count, a count that is not
-- finished, and a later finished count of the same warehouse.
CREATE OR REPLACE FUNCTION zelta_mat.pkg_balanco__desfazer_inventario_material(p_sequencial_balanco numeric)
RETURNS void
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  b zelta_mat.balanco;
  v_posterior numeric;
BEGIN
  PERFORM zelta_mat.verifica_permissao_usuario('UPDATE');
  -- A count of another company is missing to the caller: refused before it is locked, and
  -- checked again once locked (its warehouse may have changed meanwhile).
  IF NOT zelta_mat.balanco_permitido(p_sequencial_balanco) THEN
    PERFORM zelta_mat.recusa_balanco_inexistente(p_sequencial_balanco);
  END IF;
  b := zelta_mat.balanco_bloqueado(p_sequencial_balanco);
  IF b.sequencial_balanco IS NULL OR NOT zelta_mat.almoxarifado_permitido(b.codigo_almoxarifado) THEN
    PERFORM zelta_mat.recusa_balanco_inexistente(p_sequencial_balanco);
  END IF;
  PERFORM zelta_mat.aguarda_vez_almoxarifado(b.codigo_almoxarifado);
  IF NOT zelta_mat.balanco_finalizado(b) THEN
    PERFORM zelta.raise_application_error(20003, format('O inventário nº %s não está finalizado.', b.numero_contagem));
  END IF;
  v_posterior := zelta_mat.balanco_posterior_finalizado(b);
  IF v_posterior IS NOT NULL THEN
    PERFORM zelta.raise_application_error(20004, format(
      'Não é possível desfazer o inventário nº %s: o inventário nº %s, posterior a ele e do mesmo almoxarifado, está finalizado.',
      b.numero_contagem, v_posterior));
  END IF;

  DELETE FROM zelta_mat.movimento_estoque m
   WHERE m.sequencial_balanco = b.sequencial_balanco
     AND m.tipo_movimento = 'B';
  -- Every item written: as in the finish, changes of items wait for the undo to commit.
  UPDATE zelta_mat.item_balanco i
     SET valor = 0
   WHERE i.sequencial_balanco = b.sequencial_balanco;
  UPDATE zelta_mat.balanco
     SET situacao = 1,
         data_finalizacao = NULL,
         usuario_finalizacao = NULL
   WHERE sequencial_balanco = b.sequencial_balanco;
END
$$;
