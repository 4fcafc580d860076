-- The keys of materials, warehouses, counts, items, barcode readings and stock movements are
-- integers (bigint). Row security keeps a user's own conditions behind the company check
-- unless PostgreSQL knows them to be leak-proof, and only then may they use an index: the
-- comparisons of integers are, those of numeric are not. With integer keys a statement
-- that names one count, item or material probes its index however many rows the database
-- holds, and nothing of pg_catalog has to be changed for it.
--
-- Databases made when these keys were numeric are converted here, before the files after
-- this one make their views, policies and triggers again: what depends on a key column of
-- the module is dropped first (every one of them is made again further on), the foreign
-- keys between them are taken off and put back. Anything of somebody else's that depends on
-- them stops the conversion with a message naming it, before anything is changed.
SET search_path = pg_catalog;

DO $$
DECLARE
  modulo constant text[] := ARRAY['zelta', 'zelta_mat', 'zelta_ven', 'zelta_fis', 'zelta_pcp'];
  chaves constant text[][] := ARRAY[
    ['zelta_mat', 'material', 'codigo_material'],
    ['zelta_ven', 'produto', 'codigo_material'],
    ['zelta_mat', 'unidade_equivalente', 'codigo_material'],
    ['zelta_mat', 'material_saida_codbarras', 'codigo_material'],
    ['zelta_mat', 'almoxarifado', 'codigo_almoxarifado'],
    ['zelta_mat', 'endereco_almoxarifado', 'codigo_almoxarifado'],
    ['zelta_mat', 'estoque', 'codigo_material'],
    ['zelta_mat', 'estoque', 'codigo_almoxarifado'],
    ['zelta_mat', 'balanco', 'sequencial_balanco'],
    ['zelta_mat', 'balanco', 'numero_contagem'],
    ['zelta_mat', 'balanco', 'codigo_almoxarifado'],
    ['zelta_mat', 'item_balanco', 'sequencial_item_balanco'],
    ['zelta_mat', 'item_balanco', 'sequencial_balanco'],
    ['zelta_mat', 'item_balanco', 'codigo_material'],
    ['zelta_mat', 'balanco_contagem_material', 'id_balanco_contagem_material'],
    ['zelta_mat', 'balanco_contagem_material', 'id_balanco'],
    ['zelta_mat', 'balanco_contagem_material', 'codigo_material'],
    ['zelta_mat', 'balanco_contagem_total', 'id_balanco'],
    ['zelta_mat', 'balanco_contagem_total', 'codigo_material'],
    ['zelta_mat', 'movimento_estoque', 'id_movimento_estoque'],
    ['zelta_mat', 'movimento_estoque', 'codigo_almoxarifado'],
    ['zelta_mat', 'movimento_estoque', 'codigo_material'],
    ['zelta_mat', 'movimento_estoque', 'sequencial_balanco'],
    ['zelta_mat', 'almoxarifado_vez', 'codigo_almoxarifado']];
  o record;
  alheio text;
  chaves_estrangeiras text[] := '{}';
BEGIN
  CREATE TEMPORARY TABLE chave_a_converter ON COMMIT DROP AS
    SELECT a.attrelid AS tabela, a.attnum AS coluna, a.attname AS nome
      FROM generate_subscripts(chaves, 1) k
      JOIN pg_namespace n ON n.nspname = chaves[k][1]
      JOIN pg_class c ON c.relnamespace = n.oid AND c.relname = chaves[k][2]
      JOIN pg_attribute a ON a.attrelid = c.oid AND a.attname = chaves[k][3] AND NOT a.attisdropped
     WHERE a.atttypid = 'numeric'::regtype;
  IF NOT EXISTS (SELECT 1 FROM pg_temp.chave_a_converter) THEN
    DROP TABLE pg_temp.chave_a_converter;
    RETURN;
  END IF;

  -- Views over the columns, and the views over those, in any schema.
  CREATE TEMPORARY TABLE visao_dependente ON COMMIT DROP AS
    WITH RECURSIVE visoes (visao) AS (
      SELECT r.ev_class
        FROM pg_depend d
        JOIN pg_rewrite r ON r.oid = d.objid
        JOIN pg_temp.chave_a_converter k ON k.tabela = d.refobjid AND k.coluna = d.refobjsubid
       WHERE d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_class'::regclass
      UNION
      SELECT r.ev_class
        FROM visoes v
        JOIN pg_depend d ON d.refobjid = v.visao AND d.refclassid = 'pg_class'::regclass
                        AND d.classid = 'pg_rewrite'::regclass
        JOIN pg_rewrite r ON r.oid = d.objid
       WHERE r.ev_class <> v.visao)
    SELECT DISTINCT visao FROM visoes;

  -- Whatever of others depends on the keys: their views, foreign keys, policies, triggers
  -- and functions.
  SELECT string_agg(x.objeto, ', ') INTO alheio
    FROM (SELECT format('view %s', v.visao::regclass) AS objeto, c.relnamespace AS esquema
            FROM pg_temp.visao_dependente v JOIN pg_class c ON c.oid = v.visao
          UNION ALL
          SELECT format('foreign key %I of %s', f.conname, f.conrelid::regclass), c.relnamespace
            FROM pg_constraint f JOIN pg_class c ON c.oid = f.conrelid
           WHERE f.contype = 'f'
             AND EXISTS (SELECT 1 FROM pg_temp.chave_a_converter k
                          WHERE k.tabela = f.confrelid AND k.coluna = ANY (f.confkey))
          UNION ALL
          SELECT pg_describe_object(d.classid, d.objid, 0),
                 coalesce(pc.relnamespace, tc.relnamespace, f.pronamespace)
            FROM pg_depend d
            JOIN pg_temp.chave_a_converter k ON k.tabela = d.refobjid AND k.coluna = d.refobjsubid
            LEFT JOIN pg_policy p ON d.classid = 'pg_policy'::regclass AND p.oid = d.objid
            LEFT JOIN pg_class pc ON pc.oid = p.polrelid
            LEFT JOIN pg_trigger t ON d.classid = 'pg_trigger'::regclass AND t.oid = d.objid
            LEFT JOIN pg_class tc ON tc.oid = t.tgrelid
            LEFT JOIN pg_proc f ON d.classid = 'pg_proc'::regclass AND f.oid = d.objid
           WHERE d.classid IN ('pg_policy'::regclass, 'pg_trigger'::regclass, 'pg_proc'::regclass)) x
   WHERE x.esquema::regnamespace::text <> ALL (modulo);
  IF alheio IS NOT NULL THEN
    RAISE EXCEPTION 'The module''s keys cannot become integers: % depend on them. Drop them, upgrade, and make them again for bigint keys.', alheio;
  END IF;

  FOR o IN SELECT v.visao::regclass AS visao FROM pg_temp.visao_dependente v LOOP
    EXECUTE format('DROP VIEW IF EXISTS %s CASCADE', o.visao);
  END LOOP;
  -- Policies and triggers over the keys (a policy's subquery, a trigger's column list).
  FOR o IN SELECT DISTINCT p.polname, p.polrelid::regclass AS tabela
             FROM pg_depend d
             JOIN pg_policy p ON p.oid = d.objid
             JOIN pg_temp.chave_a_converter k ON k.tabela = d.refobjid AND k.coluna = d.refobjsubid
            WHERE d.classid = 'pg_policy'::regclass LOOP
    EXECUTE format('DROP POLICY %I ON %s', o.polname, o.tabela);
  END LOOP;
  FOR o IN SELECT DISTINCT t.tgname, t.tgrelid::regclass AS tabela
             FROM pg_depend d
             JOIN pg_trigger t ON t.oid = d.objid
             JOIN pg_temp.chave_a_converter k ON k.tabela = d.refobjid AND k.coluna = d.refobjsubid
            WHERE d.classid = 'pg_trigger'::regclass AND NOT t.tgisinternal LOOP
    EXECUTE format('DROP TRIGGER %I ON %s', o.tgname, o.tabela);
  END LOOP;
  -- Foreign keys from or to the keys, put back as they were once the types agree.
  FOR o IN SELECT f.conname, f.conrelid::regclass AS tabela, pg_get_constraintdef(f.oid) AS definicao
             FROM pg_constraint f
            WHERE f.contype = 'f'
              AND EXISTS (SELECT 1 FROM pg_temp.chave_a_converter k
                           WHERE (k.tabela = f.conrelid AND k.coluna = ANY (f.conkey))
                              OR (k.tabela = f.confrelid AND k.coluna = ANY (f.confkey))) LOOP
    chaves_estrangeiras := chaves_estrangeiras
      || format('ALTER TABLE %s ADD CONSTRAINT %I %s', o.tabela, o.conname, o.definicao);
    EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I', o.tabela, o.conname);
  END LOOP;

  FOR o IN SELECT k.tabela::regclass AS tabela,
                  string_agg(format('ALTER COLUMN %I TYPE bigint', k.nome), ', ') AS mudancas
             FROM pg_temp.chave_a_converter k
            GROUP BY k.tabela LOOP
    EXECUTE format('ALTER TABLE %s %s', o.tabela, o.mudancas);
  END LOOP;
  FOR i IN 1 .. coalesce(array_length(chaves_estrangeiras, 1), 0) LOOP
    EXECUTE chaves_estrangeiras[i];
  END LOOP;
  DROP TABLE pg_temp.chave_a_converter, pg_temp.visao_dependente;
END
$$;

-- Earlier set-ups marked the comparisons of numeric leak-proof for the whole database, to
-- let row security use the numeric keys' indexes. The integer keys need no such thing: the
-- comparisons get back PostgreSQL's own marking.
DO $$
DECLARE
  f text;
BEGIN
  FOREACH f IN ARRAY ARRAY['numeric_eq', 'numeric_ne', 'numeric_lt', 'numeric_le', 'numeric_gt', 'numeric_ge'] LOOP
    IF (SELECT p.proleakproof FROM pg_proc p
         WHERE p.oid = format('pg_catalog.%s(numeric, numeric)', f)::regprocedure) THEN
      EXECUTE format('ALTER FUNCTION pg_catalog.%I(numeric, numeric) NOT LEAKPROOF', f);
    END IF;
  END LOOP;
END
$$;

-- A number the module sends for a key (as numeric) as the key's type, for the functions
-- that compare a numeric argument with a key column under row security: an integer keeps
-- the comparison leak-proof and on the key's index. A number with a fraction (or beyond
-- bigint) is no key of any row: null, which matches none.
CREATE OR REPLACE FUNCTION zelta.chave_inteira(p_numero numeric)
RETURNS bigint
LANGUAGE sql
IMMUTABLE
PARALLEL SAFE
AS $$
  SELECT CASE WHEN p_numero OPERATOR(pg_catalog.=) pg_catalog.trunc(p_numero)
                   AND pg_catalog.abs(p_numero) OPERATOR(pg_catalog.<) 9223372036854775807::pg_catalog.numeric
              THEN p_numero::pg_catalog.int8 END
$$;
