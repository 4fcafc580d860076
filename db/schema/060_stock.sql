-- Stock: the movements of materials in warehouses, and what is computed from them
-- (stock at a date, average cost, quantities converted between units).
SET search_path = pg_catalog;

CREATE SEQUENCE IF NOT EXISTS zelta_mat.sq_movimento_estoque;

-- One movement of a material in a warehouse. quantidade is signed, in the material's own
-- unit: entries (E, purchases) add, issues (S) subtract, count adjustments (B, posted by
-- pkg_balanco for the count sequencial_balanco) go either way.
CREATE TABLE IF NOT EXISTS zelta_mat.movimento_estoque (
  id_movimento_estoque  bigint        NOT NULL DEFAULT nextval('zelta_mat.sq_movimento_estoque'),
  codigo_almoxarifado   bigint        NOT NULL,
  codigo_material       bigint        NOT NULL,
  data_movimento        timestamp(0)  NOT NULL,
  tipo_movimento        varchar(1)    NOT NULL,
  quantidade            numeric       NOT NULL,
  valor_unitario        numeric       NOT NULL DEFAULT 0,
  documento             varchar(30),
  historico             varchar(200),
  sequencial_balanco    bigint,
  usuario               varchar(64)   DEFAULT session_user,
  CONSTRAINT pk_movimento_estoque PRIMARY KEY (id_movimento_estoque),
  CONSTRAINT fk_movimento_almoxarifado FOREIGN KEY (codigo_almoxarifado)
    REFERENCES zelta_mat.almoxarifado (codigo_almoxarifado),
  CONSTRAINT fk_movimento_material FOREIGN KEY (codigo_material)
    REFERENCES zelta_mat.material (codigo_material),
  CONSTRAINT fk_movimento_balanco FOREIGN KEY (sequencial_balanco)
    REFERENCES zelta_mat.balanco (sequencial_balanco),
  CONSTRAINT ck_movimento_tipo CHECK (
       (tipo_movimento = 'E' AND quantidade > 0)
    OR (tipo_movimento = 'S' AND quantidade < 0)
    OR (tipo_movimento = 'B' AND quantidade <> 0 AND sequencial_balanco IS NOT NULL))
);
-- No NaN, no infinite quantities or values, no dates outside Oracle's (010_schemas.sql).
SELECT zelta.adiciona_restricao('zelta_mat.movimento_estoque', 'ck_movimento_numeros',
         zelta.condicao_numeros_finitos('quantidade', 'valor_unitario'));
SELECT zelta.adiciona_restricao('zelta_mat.movimento_estoque', 'ck_movimento_data',
         zelta.condicao_data_oracle('data_movimento'));
CREATE INDEX IF NOT EXISTS movimento_material_almoxarifado_data
  ON zelta_mat.movimento_estoque (codigo_material, codigo_almoxarifado, data_movimento) INCLUDE (quantidade);
CREATE INDEX IF NOT EXISTS movimento_entradas
  ON zelta_mat.movimento_estoque (codigo_material, data_movimento) INCLUDE (quantidade, valor_unitario, codigo_almoxarifado)
  WHERE tipo_movimento = 'E';
CREATE INDEX IF NOT EXISTS movimento_balanco
  ON zelta_mat.movimento_estoque (sequencial_balanco) WHERE sequencial_balanco IS NOT NULL;

-- First moment after the day of a date; movements before it count for that date.
-- No date: no limit. Without a SET clause and with every name qualified, the planner takes
-- it into the statements that use it as an expression.
CREATE OR REPLACE FUNCTION zelta_mat.fim_do_dia(p_data timestamp)
RETURNS timestamp
LANGUAGE sql
IMMUTABLE
PARALLEL SAFE
AS $$
  SELECT pg_catalog.date_trunc('day', COALESCE(p_data, 'infinity'::pg_catalog.timestamp)) + '1 day'::pg_catalog.interval
$$;

-- Stock of a material in a warehouse at a date (all movements up to the end of that day),
-- in the material's own unit. No movements: 0.
-- The sum is written once, as a table function of one row: without a SET clause and with
-- every name qualified the planner takes it into a statement that reads it for many
-- materials (FROM ... CROSS JOIN LATERAL zelta_mat.estoque_na_data(...)) as one probe of the
-- movements' index per material, where a function called per row would cost several times
-- as much. The scalar function is the same sum for one material, as the module calls it.
CREATE OR REPLACE FUNCTION zelta_mat.estoque_na_data(
  p_codigo_material bigint, p_codigo_almoxarifado bigint, p_data timestamp)
RETURNS TABLE (estoque numeric)
LANGUAGE sql
STABLE
AS $$
  SELECT pg_catalog.trim_scale(COALESCE(pg_catalog.sum(m.quantidade), 0))
    FROM zelta_mat.movimento_estoque m
   WHERE m.codigo_material = p_codigo_material
     AND m.codigo_almoxarifado = p_codigo_almoxarifado
     AND m.data_movimento < zelta_mat.fim_do_dia(p_data)
$$;

CREATE OR REPLACE FUNCTION zelta_mat.estoque_atual_almoxarifado(
  p_codigo_material numeric, p_codigo_almoxarifado numeric, p_data timestamp)
RETURNS numeric
LANGUAGE sql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT e.estoque
    FROM zelta_mat.estoque_na_data(zelta.chave_inteira(p_codigo_material), zelta.chave_inteira(p_codigo_almoxarifado), p_data) e
$$;

-- Average cost of a material at a date for a company: the average unit value of its
-- entries (purchases) in the company's warehouses up to the end of that day, weighted by
-- quantity, to six decimals. No entries: 0. A table function taken into the statement as
-- the stock's (above), and the scalar function the module calls.
CREATE OR REPLACE FUNCTION zelta_mat.custo_medio_na_data(
  p_codigo_material bigint, p_data timestamp, p_codigo_empresa numeric)
RETURNS TABLE (custo_medio numeric)
LANGUAGE sql
STABLE
AS $$
  SELECT pg_catalog.trim_scale(COALESCE(pg_catalog.round(pg_catalog.sum(m.quantidade * m.valor_unitario)
                                                         / NULLIF(pg_catalog.sum(m.quantidade), 0), 6), 0))
    FROM zelta_mat.movimento_estoque m
    JOIN zelta_mat.almoxarifado a ON a.codigo_almoxarifado = m.codigo_almoxarifado
   WHERE m.codigo_material = p_codigo_material
     AND m.tipo_movimento = 'E'
     AND m.data_movimento < zelta_mat.fim_do_dia(p_data)
     AND a.codigo_empresa = p_codigo_empresa
$$;

CREATE OR REPLACE FUNCTION zelta_mat.custo_medio(
  p_codigo_material numeric, p_data timestamp, p_codigo_empresa numeric)
RETURNS numeric
LANGUAGE sql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT c.custo_medio FROM zelta_mat.custo_medio_na_data(zelta.chave_inteira(p_codigo_material), p_data, p_codigo_empresa) c
$$;

-- How many of a unit make one unit of the material: 1 for its own unit, then the products'
-- quantidade_caixa, then the equivalent units' fator_conversao. Null when the unit is not
-- one of the material's (codes compared exactly).
CREATE OR REPLACE FUNCTION zelta_mat.fator_unidade(p_codigo_material numeric, p_codigo_unidade_medida text)
RETURNS numeric
LANGUAGE sql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT u.fator
    FROM (SELECT 1::numeric AS fator, 1 AS prioridade
            FROM zelta_mat.material m
           WHERE m.codigo_material = zelta.chave_inteira(p_codigo_material)
             AND m.codigo_unidade_medida = p_codigo_unidade_medida
          UNION ALL
          SELECT p.quantidade_caixa, 2
            FROM zelta_ven.produto p
           WHERE p.codigo_material = zelta.chave_inteira(p_codigo_material)
             AND p.codigo_unidade_medida = p_codigo_unidade_medida
          UNION ALL
          SELECT e.fator_conversao, 3
            FROM zelta_mat.unidade_equivalente e
           WHERE e.codigo_material = zelta.chave_inteira(p_codigo_material)
             AND e.codigo_unidade_medida = p_codigo_unidade_medida) u
   ORDER BY u.prioridade, u.fator
   LIMIT 1
$$;

-- zelta_mat.pkg_conta_corrente_estoque.quantidade_convertida: a quantity given in one of
-- the material's units, in the material's own unit (ten decimals). A quantity of 0 (or
-- none) is 0 whatever the unit; any other quantity needs a unit of the material.
CREATE OR REPLACE FUNCTION zelta_mat.pkg_conta_corrente_estoque__quantidade_convertida(
  p_codigo_material numeric, p_quantidade numeric, p_codigo_unidade_medida text)
RETURNS numeric
LANGUAGE plpgsql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_fator numeric;
BEGIN
  IF coalesce(p_quantidade, 0) = 0 THEN
    RETURN 0;
  END IF;
  IF p_codigo_material IS NULL THEN
    PERFORM zelta.raise_application_error(20012, 'Informe o material da quantidade a converter.');
  END IF;
  IF NOT EXISTS (SELECT 1 FROM zelta_mat.material m WHERE m.codigo_material = zelta.chave_inteira(p_codigo_material)) THEN
    PERFORM zelta.raise_application_error(20012, format('Material %s não cadastrado.', p_codigo_material));
  END IF;
  IF coalesce(p_codigo_unidade_medida, '') = '' THEN
    PERFORM zelta.raise_application_error(20011, format(
      'Informe a unidade de medida da quantidade %s do material %s.', p_quantidade, p_codigo_material));
  END IF;
  v_fator := zelta_mat.fator_unidade(p_codigo_material, p_codigo_unidade_medida);
  IF v_fator IS NULL THEN
    PERFORM zelta.raise_application_error(20010, format(
      'A unidade de medida %s não pertence ao material %s.', p_codigo_unidade_medida, p_codigo_material));
  END IF;
  RETURN trim_scale(round(p_quantidade / v_fator, 10));
END
$$;

-- Company boundary: the movements of warehouses of companies the user may not work on are
-- not read (they give away those companies' stock and the results of their counts). The
-- stock and average cost computed from them follow: 0 for such a warehouse or company.
-- The hidden warehouses are read once per statement (050_counts.sql); each movement is
-- compared with them. Users write no movements; the count package writes them as the
-- module's owner.
ALTER TABLE zelta_mat.movimento_estoque ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS movimento_estoque_empresa ON zelta_mat.movimento_estoque;
CREATE POLICY movimento_estoque_empresa ON zelta_mat.movimento_estoque
  USING (codigo_almoxarifado <> ALL ((SELECT o.almoxarifados FROM zelta_mat.v_almoxarifados_ocultos o)::bigint[]));
