-- The counting station's totals: the readings of each count summed per workstation and
-- material, kept by the database as the readings change, so that the station's grid reads
-- one row per material shown instead of summing every reading of the count on every reading.
SET search_path = pg_catalog;

-- One row per count, workstation and material that has readings: their quantity and number.
-- A workstation left empty in a reading is a row of its own (null, unique like any name).
-- Only the trigger below writes it; it goes with its readings (none left: no row).
CREATE TABLE IF NOT EXISTS zelta_mat.balanco_contagem_total (
  id_balanco           bigint      NOT NULL,
  estacao_trabalho     varchar(64),
  codigo_material      bigint      NOT NULL,
  quantidade_contagem  numeric     NOT NULL,
  quantidade_leituras  bigint      NOT NULL,
  CONSTRAINT uk_balanco_contagem_total UNIQUE NULLS NOT DISTINCT (id_balanco, estacao_trabalho, codigo_material)
);
-- The fold reads a count's totals per material whatever the workstation. No index holds the
-- quantity or the number of readings, and the pages keep room: every reading changes its
-- total, and the new version of the row then stays on its page without new index entries
-- (a HOT update), where it would otherwise add to every index on every reading.
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_index x
              WHERE x.indexrelid = to_regclass('zelta_mat.balanco_contagem_total_material')
                AND x.indnatts <> x.indnkeyatts) THEN
    DROP INDEX zelta_mat.balanco_contagem_total_material;
  END IF;
END
$$;
CREATE INDEX IF NOT EXISTS balanco_contagem_total_material
  ON zelta_mat.balanco_contagem_total (id_balanco, codigo_material);
ALTER TABLE zelta_mat.balanco_contagem_total SET (fillfactor = 70);

-- Adds what one statement did to the readings to the totals: the rows it inserted, the rows
-- it deleted (a count's deletion cascades here too) or both versions of the rows it updated
-- (a change of count, workstation or material moves the reading from one total to another).
-- Each total is added to by INSERT ... ON CONFLICT DO UPDATE, so two sessions adding to the
-- same total never lose one another's addition: the second waits for the first's row lock
-- and adds to what the first committed (or to what was there when the first rolled back).
-- Totals are written in key order, so two statements writing several lock them in the same
-- order and do not deadlock on them.
-- Runs with its owner's rights (users may not write the totals), and only for the readings.
CREATE OR REPLACE FUNCTION zelta_mat.balanco_contagem_total_apos_gravacao()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  -- The change of each reading: +quantity and +1 for a new row, -quantity and -1 for an old one.
  mudancas zelta_mat.balanco_contagem_total[];
BEGIN
  IF TG_RELID <> 'zelta_mat.balanco_contagem_material'::pg_catalog.regclass OR TG_LEVEL <> 'STATEMENT'
     OR TG_WHEN <> 'AFTER' THEN
    RAISE EXCEPTION 'zelta_mat.balanco_contagem_total_apos_gravacao keeps the totals of the readings only';
  END IF;
  IF TG_OP = 'INSERT' THEN
    mudancas := ARRAY(SELECT ROW(n.id_balanco, n.estacao_trabalho, n.codigo_material, n.quantidade_contagem, 1)
                               ::zelta_mat.balanco_contagem_total
                        FROM novas n);
  ELSIF TG_OP = 'DELETE' THEN
    mudancas := ARRAY(SELECT ROW(o.id_balanco, o.estacao_trabalho, o.codigo_material, -o.quantidade_contagem, -1)
                               ::zelta_mat.balanco_contagem_total
                        FROM antigas o);
  ELSIF TG_OP = 'UPDATE' THEN
    mudancas := ARRAY(SELECT ROW(n.id_balanco, n.estacao_trabalho, n.codigo_material, n.quantidade_contagem, 1)
                               ::zelta_mat.balanco_contagem_total
                        FROM novas n
                      UNION ALL
                      SELECT ROW(o.id_balanco, o.estacao_trabalho, o.codigo_material, -o.quantidade_contagem, -1)
                               ::zelta_mat.balanco_contagem_total
                        FROM antigas o);
  ELSE
    -- TRUNCATE: no reading is left.
    DELETE FROM zelta_mat.balanco_contagem_total;
    RETURN NULL;
  END IF;

  INSERT INTO zelta_mat.balanco_contagem_total AS t
         (id_balanco, estacao_trabalho, codigo_material, quantidade_contagem, quantidade_leituras)
  SELECT m.id_balanco, m.estacao_trabalho, m.codigo_material,
         pg_catalog.sum(m.quantidade_contagem), pg_catalog.sum(m.quantidade_leituras)
    FROM pg_catalog.unnest(mudancas) m
   GROUP BY m.id_balanco, m.estacao_trabalho, m.codigo_material
  -- An update of other columns changes no total and locks none.
  HAVING pg_catalog.sum(m.quantidade_contagem) <> 0 OR pg_catalog.sum(m.quantidade_leituras) <> 0
   ORDER BY m.id_balanco, m.estacao_trabalho, m.codigo_material
  ON CONFLICT ON CONSTRAINT uk_balanco_contagem_total DO UPDATE
     SET quantidade_contagem = t.quantidade_contagem + excluded.quantidade_contagem,
         quantidade_leituras = t.quantidade_leituras + excluded.quantidade_leituras;

  IF TG_OP <> 'INSERT' THEN
    -- A total whose readings are all gone goes too (it is locked by this transaction already).
    DELETE FROM zelta_mat.balanco_contagem_total t
     USING (SELECT DISTINCT m.id_balanco, m.estacao_trabalho, m.codigo_material
              FROM pg_catalog.unnest(mudancas) m) m
     WHERE t.id_balanco = m.id_balanco
       AND t.estacao_trabalho IS NOT DISTINCT FROM m.estacao_trabalho
       AND t.codigo_material = m.codigo_material
       AND t.quantidade_leituras = 0;
  END IF;
  RETURN NULL;
END
$$;

-- Nobody calls it but the triggers (a trigger fires without its user's right to run the
-- function; the right is asked only of who creates a trigger with it).
REVOKE EXECUTE ON FUNCTION zelta_mat.balanco_contagem_total_apos_gravacao() FROM PUBLIC;
REVOKE EXECUTE ON FUNCTION zelta_mat.balanco_contagem_total_apos_gravacao() FROM zelta_user;

-- Users read the totals of the counts they may read, as they read the readings (a probe of
-- the count, as there: 050_counts.sql), and never write them.
REVOKE ALL ON zelta_mat.balanco_contagem_total FROM PUBLIC;
REVOKE ALL ON zelta_mat.balanco_contagem_total FROM zelta_user;
GRANT SELECT ON zelta_mat.balanco_contagem_total TO zelta_user;
ALTER TABLE zelta_mat.balanco_contagem_total ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS balanco_contagem_total_empresa ON zelta_mat.balanco_contagem_total;
CREATE POLICY balanco_contagem_total_empresa ON zelta_mat.balanco_contagem_total FOR SELECT
  USING ((SELECT s.empresas FROM zelta.v_empresas_sessao s) IS NULL
         OR EXISTS (SELECT 1 FROM zelta_mat.balanco b WHERE b.sequencial_balanco = balanco_contagem_total.id_balanco OFFSET 0));

-- The totals that differ from the sums of their readings, with both (none when they are
-- exact): for an administrator who wants to know, the tests and the benchmarks. Reads with
-- the caller's rights, so a user compares only what the user may read.
CREATE OR REPLACE FUNCTION zelta_mat.balanco_contagem_total_divergente()
RETURNS TABLE (id_balanco numeric, estacao_trabalho varchar, codigo_material numeric,
               total_quantidade numeric, total_leituras bigint, soma_quantidade numeric, soma_leituras bigint)
LANGUAGE sql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT coalesce(t.id_balanco, l.id_balanco), coalesce(t.estacao_trabalho, l.estacao_trabalho),
         coalesce(t.codigo_material, l.codigo_material),
         t.quantidade_contagem, t.quantidade_leituras, l.quantidade_contagem, l.quantidade_leituras
    FROM zelta_mat.balanco_contagem_total t
    FULL JOIN (SELECT c.id_balanco, c.estacao_trabalho, c.codigo_material,
                      sum(c.quantidade_contagem) AS quantidade_contagem, count(*) AS quantidade_leituras
                 FROM zelta_mat.balanco_contagem_material c
                GROUP BY c.id_balanco, c.estacao_trabalho, c.codigo_material) l
      ON l.id_balanco = t.id_balanco
     AND l.estacao_trabalho IS NOT DISTINCT FROM t.estacao_trabalho
     AND l.codigo_material = t.codigo_material
   WHERE t.quantidade_contagem IS DISTINCT FROM l.quantidade_contagem
      OR t.quantidade_leituras IS DISTINCT FROM l.quantidade_leituras
   ORDER BY 1, 2, 3
$$;

-- The totals are made exact from the readings there are (a database that had readings before
-- the table, or whose totals were changed by hand) and kept so by the triggers from then on:
-- both in one transaction that holds the readings' writers off, so no reading slips between.
-- Totals that are right already are left as they are, so applying this again writes nothing.
BEGIN;
LOCK TABLE zelta_mat.balanco_contagem_material IN SHARE ROW EXCLUSIVE MODE;
LOCK TABLE zelta_mat.balanco_contagem_total IN SHARE ROW EXCLUSIVE MODE;

CREATE TEMPORARY TABLE totais_das_leituras ON COMMIT DROP AS
  SELECT c.id_balanco, c.estacao_trabalho, c.codigo_material,
         sum(c.quantidade_contagem) AS quantidade_contagem, count(*) AS quantidade_leituras
    FROM zelta_mat.balanco_contagem_material c
   GROUP BY c.id_balanco, c.estacao_trabalho, c.codigo_material;

DELETE FROM zelta_mat.balanco_contagem_total t
 WHERE NOT EXISTS (SELECT 1 FROM pg_temp.totais_das_leituras l
                    WHERE l.id_balanco = t.id_balanco
                      AND l.estacao_trabalho IS NOT DISTINCT FROM t.estacao_trabalho
                      AND l.codigo_material = t.codigo_material);
INSERT INTO zelta_mat.balanco_contagem_total AS t
       (id_balanco, estacao_trabalho, codigo_material, quantidade_contagem, quantidade_leituras)
SELECT l.id_balanco, l.estacao_trabalho, l.codigo_material, l.quantidade_contagem, l.quantidade_leituras
  FROM pg_temp.totais_das_leituras l
 ORDER BY l.id_balanco, l.estacao_trabalho, l.codigo_material
ON CONFLICT ON CONSTRAINT uk_balanco_contagem_total DO UPDATE
   SET quantidade_contagem = excluded.quantidade_contagem,
       quantidade_leituras = excluded.quantidade_leituras
 WHERE t.quantidade_contagem IS DISTINCT FROM excluded.quantidade_contagem
    OR t.quantidade_leituras IS DISTINCT FROM excluded.quantidade_leituras;

-- One statement's readings are added at its end, as a whole (transition tables); a count's
-- deletion reaches them through its cascade.
CREATE OR REPLACE TRIGGER balanco_contagem_total_inclusao
  AFTER INSERT ON zelta_mat.balanco_contagem_material
  REFERENCING NEW TABLE AS novas
  FOR EACH STATEMENT EXECUTE FUNCTION zelta_mat.balanco_contagem_total_apos_gravacao();
CREATE OR REPLACE TRIGGER balanco_contagem_total_alteracao
  AFTER UPDATE ON zelta_mat.balanco_contagem_material
  REFERENCING OLD TABLE AS antigas NEW TABLE AS novas
  FOR EACH STATEMENT EXECUTE FUNCTION zelta_mat.balanco_contagem_total_apos_gravacao();
CREATE OR REPLACE TRIGGER balanco_contagem_total_exclusao
  AFTER DELETE ON zelta_mat.balanco_contagem_material
  REFERENCING OLD TABLE AS antigas
  FOR EACH STATEMENT EXECUTE FUNCTION zelta_mat.balanco_contagem_total_apos_gravacao();
CREATE OR REPLACE TRIGGER balanco_contagem_total_limpeza
  AFTER TRUNCATE ON zelta_mat.balanco_contagem_material
  FOR EACH STATEMENT EXECUTE FUNCTION zelta_mat.balanco_contagem_total_apos_gravacao();
COMMIT;
